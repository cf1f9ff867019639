/*
 * Builds small discs for the verification tests, runs the verification on them and keeps what it
 * showed and reported. A test fills and seals a disc, then DiscRun passes its window, channel and
 * settings to VerifyDisc and stores the outcome; the diagnostic lines are read back from the sink
 * afterwards. The window's records are guarded by one mutex, so they can be read while another
 * thread reports progress. Scripted draws make the choice of files predictable, and the map
 * helpers edit or query the recorded state.
 */
#include "VerifyTestSupport.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/Process.h"
#include "platform/CodePage.h"
#include "platform/DiscFileSystem.h"
#include "platform/Utf8.h"
#include "verify/ControlFile.h"

namespace tests {

std::string Md5sumOf(const std::filesystem::path& file) {
    const std::string out = CommandOutput("md5sum '" + file.string() + "'");
    // An MD5 digest is 32 hex digits at the start of the output, before the file name. Shorter
    // output throws, so it cannot pass for a digest.
    if (out.size() < 32) {
        throw std::runtime_error("md5sum gave no digest for " + file.string());
    }
    return out.substr(0, 32);
}

// The disc is returned unsealed, so a test can still change files before it seals. A.txt sorts
// before B.txt, and tests with scripted draws rely on that: draw 1 takes A.txt, draw 2 B.txt.
DiscBuilder SmallDisc() {
    DiscBuilder disc;
    disc.ImportantFiles()
        .Write("A.txt", "first key\n")
        .Write("B.txt", "second key\n")
        .Write("zz.txt", "last key\n")
        .Write("Lumora\\HTML\\0\\0001.html", "<html>page 1</html>\n")
        .Write("Lumora\\HTML\\1\\1000.html", "<html>page 1000</html>\n")
        // Names the walk passes over.
        .Write(".hidden", "not recorded\n")
        .Write("registry.raw", "not recorded\n")
        .Write("Docs\\keyspace.dat", "not recorded\n");
    return disc;
}

void RecordingWindow::ShowStatus(const std::u16string& text, int progress) {
    // Converted before the lock is taken, so the mutex is held only while recording.
    const std::string utf8 = platform::ToSystemCodePage(text);
    std::lock_guard lock(mutex_);
    calls_.push_back("progress " + std::to_string(progress) + " " + utf8);
    progress_.push_back(progress);
    ++callCount;
}

void RecordingWindow::HideStatusWindow() {
    std::lock_guard lock(mutex_);
    calls_.push_back("hidden");
    ++callCount;
}

std::vector<std::string> RecordingWindow::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<int> RecordingWindow::Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

int RecordingWindow::HiddenCount() const {
    std::lock_guard lock(mutex_);
    int hidden = 0;
    for (const std::string& call : calls_) {
        // Progress entries start with "progress ", so a status text can never be counted as a
        // hide.
        hidden += call == "hidden" ? 1 : 0;
    }
    return hidden;
}

int64_t ScriptedRandom::UniformInclusive(int64_t upper) {
    // The bound is noted before the check for remaining draws, so the request that finds none left
    // is recorded too.
    if (uppers_ != nullptr) {
        uppers_->push_back(upper);
    }
    if (draws_.empty()) {
        // Running out is an error rather than a repeat: with two draws scripted, the third request
        // throws.
        throw std::runtime_error("the scripted draws ran out");
    }
    // The draw is returned as scripted, without comparing it with upper; the test must choose
    // values in range.
    const int64_t draw = draws_.front();
    draws_.pop_front();
    return draw;
}

verify::CheckSettings DiscRun::Settings(std::unique_ptr<verify::RandomSource> random,
                                        const verify::ControlFilePassword& password) {
    // Without a given source the seed is fixed at 1, so repeated runs draw the same sequence.
    return verify::CheckSettings{
        .invalidFlag = invalid,
        .password = password,
        .random = random ? std::move(random) : std::make_unique<verify::SeededRandom>(1)};
}

verify::VerificationOutcome DiscRun::Execute(const std::filesystem::path& root,
                                             std::unique_ptr<verify::RandomSource> random,
                                             const verify::ControlFilePassword& password) {
    outcome = verify::VerifyDisc(root, window, channel, Settings(std::move(random), password));
    return outcome;
}

namespace {

// A line in the system code page as its viewer shows it, in UTF-8.
std::string AsShown(const std::string& line) {
    const std::u16string text = platform::FromSystemCodePage(line);
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair and steps past its second half. For D83D DE00 this gives
            // 10000 + F400 + 200 = 1F600 (hex). An unpaired half is passed on unchanged.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        platform::detail::AppendUtf8(shown, c);
    }
    return shown;
}

}  // namespace

std::vector<std::string> DiscRun::Lines() const {
    std::vector<std::string> lines;
    for (const platform::DiagnosticEvent& event : sink->Events()) {
        lines.push_back(AsShown(platform::FormatDiagnosticLine(event)));
    }
    return lines;
}

bool DiscRun::HasLine(const std::string& line) const {
    for (const std::string& candidate : Lines()) {
        if (candidate == line) {
            return true;
        }
    }
    return false;
}

void Put(persist::DMap& map, const std::string& key, const std::string& value) {
    map.Put(persist::Atom::String(key), persist::Atom::String(value));
}

std::unique_ptr<persist::DMap> CopyWithout(const persist::DMap& map, const std::string& key) {
    auto copy = std::make_unique<persist::DMap>();
    for (persist::DIterator entry = map.Start(); !entry.AtEnd(); entry.Advance()) {
        // The type is tested first, so AsString is called on string keys only. If no key matches,
        // the copy holds every entry.
        if (entry.Key().Type() == persist::AtomType::kString && entry.Key().AsString() == key) {
            continue;
        }
        copy->Put(entry.Key(), entry.Value());
    }
    return copy;
}

std::string ValueOf(const persist::DMap& map, const std::string& key) {
    const persist::DIterator entry = map.Find(persist::Atom::String(key));
    // A missing key and a recorded empty value both give an empty string.
    return entry.AtEnd() ? std::string() : entry.Value().AsString();
}

}  // namespace tests
