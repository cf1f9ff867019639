#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/DiscBuilder.h"
#include "common/TestFiles.h"
#include "persist/Containers.h"
#include "platform/DiagnosticChannel.h"
#include "verify/CheckInstallation.h"
#include "verify/Password.h"
#include "verify/RandomSource.h"
#include "verify/StatusWindow.h"

namespace tests {

// A password of the tests' own, with a 00 byte inside so that a reader that stops at the first
// zero is caught.
inline constexpr verify::ControlFilePassword kTestPassword = {
    't', 'e', 's', 't',  '-',  'p', 'a', 's', 's', 0x00, 'w', 'o',
    'r', 'd', '-', 0xff, 0x01, '7', '8', '9', 'A', 'B',  'C', 'D'};

// The digest `md5sum` prints for a file: an independent reference.
std::string Md5sumOf(const std::filesystem::path& file);

// A small disc: every important file, two pages, a few files in the root whose keys sort first
// ("A.txt", "B.txt") and last ("zz.txt"), and skipped names the seal must leave out.
DiscBuilder SmallDisc();

// The progress window's calls, in the form "progress P TEXT" and "hidden".
class RecordingWindow : public verify::StatusWindow {
public:
    void ShowStatus(const std::u16string& text, int progress) override;
    void HideStatusWindow() override;
    std::vector<std::string> Calls() const;
    std::vector<int> Progress() const;
    int HiddenCount() const;
    // Counts every call, also from another thread.
    std::atomic<int> callCount{0};

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<int> progress_;
};

// Hands out scripted draws, then fails; records every upper bound it was asked for.
class ScriptedRandom : public verify::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int64_t> draws, std::vector<int64_t>* uppers = nullptr)
        : draws_(draws.begin(), draws.end()), uppers_(uppers) {}
    int64_t UniformInclusive(int64_t upper) override;

private:
    std::deque<int64_t> draws_;
    std::vector<int64_t>* uppers_;
};

// One verification of a fixture disc, with its own invalid flag and recorders.
struct DiscRun {
    std::shared_ptr<platform::MemorySink> sink = std::make_shared<platform::MemorySink>();
    platform::DiagnosticChannel channel{sink};
    RecordingWindow window;
    std::atomic<bool> invalid{false};
    verify::VerificationOutcome outcome = verify::VerificationOutcome::Stopped;

    verify::CheckSettings Settings(std::unique_ptr<verify::RandomSource> random = nullptr,
                                   const verify::ControlFilePassword& password = kTestPassword);
    verify::VerificationOutcome Execute(
        const std::filesystem::path& root, std::unique_ptr<verify::RandomSource> random = nullptr,
        const verify::ControlFilePassword& password = kTestPassword);
    // The diagnostic events as lines ("log TEXT: VALUE", "enter TEXT"), in UTF-8 as a viewer
    // shows them, decoded from the system code page.
    std::vector<std::string> Lines() const;
    bool HasLine(const std::string& line) const;
};

// Map helpers over 8-bit string atoms.
void Put(persist::DMap& map, const std::string& key, const std::string& value);
std::unique_ptr<persist::DMap> CopyWithout(const persist::DMap& map, const std::string& key);
std::string ValueOf(const persist::DMap& map, const std::string& key);

}  // namespace tests
