// The shell's verbs through a real file association (HKEY_CLASSES_ROOT, which for a user without
// administrator rights is HKCU\Software\Classes) whose program is the recorder: what the shell
// started, with which file and in which folder.
#include <windows.h>
#undef ShellExecute

#include <gtest/gtest.h>
#include <objbase.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "common/TestFiles.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace {
namespace fs = std::filesystem;

// Creates the key, with any missing parents, and sets its unnamed default value. The byte count
// includes the terminating null, as REG_SZ asks: "open" is (4 + 1) * 2 = 10 bytes. A failed
// assertion returns from this helper only, not from its caller.
void SetDefault(const std::wstring& key, const std::wstring& value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

// The recorder has to lie beside the test program, since its path is built from the running
// executable's folder.
fs::path Recorder() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"shell_recorder.exe";
}

// What the recorder saw: the verb, the file as the shell passed it (its full path, as Windows
// passes it to an associated program) and its current folder.
struct Record {
    std::string verb;
    fs::path file;
    fs::path folder;

    // Paths compare by their text, so a difference in letter case or a trailing backslash makes
    // two records unequal.
    bool operator==(const Record&) const = default;
};

// googletest finds this operator and uses it to print both records when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Record& record) {
    return out << record.verb << " " << record.file << " in " << record.folder;
}

// Splits at the first two bars, a character Windows allows in no file name. For
// "open|C:\a\x.pdf|C:\a" the bars are at 4 and 15, so the file is characters 5 to 14 and the
// folder starts at 16. A line with fewer bars is returned whole as the verb, so that the failure
// message shows it.
Record ParseRecord(const std::string& line) {
    const size_t first = line.find('|');
    const size_t second = line.find('|', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
        return {line, {}, {}};
    }
    const auto utf8 = [&](size_t from, size_t to) {
        const std::string part = line.substr(from, to - from);
        // A char8_t string makes the path read the bytes as UTF-8, which the recorder writes; a
        // plain string would be read in the system's narrow encoding.
        return fs::path(std::u8string(part.begin(), part.end()));
    };
    const fs::path folder = utf8(second + 1, line.size());
    return {line.substr(0, first), utf8(first + 1, second), folder};
}

class ShellVerbs : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell may hand a verb to extensions that run through COM, so COM is set up on this
        // thread before a test calls ShellExecute.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        ASSERT_TRUE(fs::exists(Recorder()));
        // A type of this process's own: ctest runs the tests side by side.
        const std::string id = std::to_string(GetCurrentProcessId());
        extension_ = ".autorunrec" + id;
        class_ = L"AutorunTest.Recorded" + std::wstring(id.begin(), id.end());
        // The extension's default value names the class, and the class holds one command line per
        // verb. With process id 1234, .autorunrec1234 points to AutorunTest.Recorded1234.
        SetDefault(Wide(extension_), class_);
        for (const wchar_t* verb : {L"open", L"print"}) {
            // The shell puts the file in place of %1. The quotes keep a path with spaces in one
            // argument, so the recorder gets the verb as its first argument and the file as its
            // second.
            SetDefault(class_ + L"\\shell\\" + verb + L"\\command",
                       L"\"" + Recorder().wstring() + L"\" " + verb + L" \"%1\"");
        }
        record_ = temp_.Path() / L"record.txt";
        // Set before the verb runs, because a started program inherits the environment as it
        // stands at that moment.
        SetEnvironmentVariableW(L"AUTORUN_SHELL_RECORD", record_.c_str());
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, class_.c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, Wide(extension_).c_str());
        CoUninitialize();
    }

    // The recorder's line, once it has written it.
    Record AwaitRecord() const {
        // The recorder runs on its own, so its file is polled every 50 ms for up to 20 s. Only
        // text that ends in a newline counts as complete, which keeps a half-written line from
        // being parsed. On timeout the returned verb matches no expected record, and the
        // comparison fails with that text.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = tests::ReadFile(record_);
            if (!text.empty() && text.back() == '\n') {
                return ParseRecord(text.substr(0, text.size() - 1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {"nothing recorded", {}, {}};
    }

    // Widens character by character, which is right for ASCII only; code page bytes such as \xC8
    // would become wrong letters.
    static std::wstring Wide(const std::string& ascii) {
        return std::wstring(ascii.begin(), ascii.end());
    }

    tests::TempFolder temp_;
    fs::path record_;
    std::string extension_;
    std::wstring class_;
};

TEST_F(ShellVerbs, OpenStartsTheAssociatedProgramOnTheFileInItsFolder) {
    const fs::path folder = temp_.Path() / L"Docs";
    const std::wstring name = L"OrderForm.HR" + Wide(extension_);
    tests::WriteFile(folder / name, "x");
    // The file goes in by name alone with its folder beside it, yet the record must show the full
    // path. The folder passed ends in a backslash, while the current folder reported back does
    // not.
    platform::ShellExecute("open", "OrderForm.HR" + extension_,
                           platform::ProgramPath(folder) + "\\");
    EXPECT_EQ(AwaitRecord(), (Record{"open", folder / name, folder}));
}

TEST_F(ShellVerbs, PrintTakesACroatianNameThroughTheCodePage) {
    const fs::path folder = temp_.Path() / L"Knjižice";
    const std::wstring name = L"Čitanka" + Wide(extension_);
    tests::WriteFile(folder / name, "x");
    // \xC8 is "Č" in code page 1250, so these bytes and the wide name of the file written above
    // are the same name only under that code page.
    platform::ShellExecute("print", "\xC8itanka" + extension_,
                           platform::ProgramPath(folder) + "\\");
    EXPECT_EQ(AwaitRecord(), (Record{"print", folder / name, folder}));
}

}  // namespace
