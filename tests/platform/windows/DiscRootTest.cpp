// The disc's root is the current folder the program started in, and stays so when the current
// folder moves: the shell moves it for a moment while it starts a document's program, and the
// verification thread reads the disc meanwhile. A program in its own folder on the disc
// (windows-x86_64\autorun_hr.exe, opened in Explorer) takes the folder above it, whatever the
// current folder is.
#include <windows.h>
#undef DeleteFile

#include <gtest/gtest.h>

#include <chrono>
#include <cwctype>
#include <filesystem>
#include <string>

#include "common/TestFiles.h"
#include "platform/DiscFile.h"
#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"
#include "tests/platform/windows/CurrentFolderGuard.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(platform::DiscFile file) {
    std::string text(static_cast<size_t>(file.Size()), '\0');
    text.resize(static_cast<size_t>(file.Read(text.data(), file.Size())));
    return text;
}

using tests::CurrentFolderGuard;

TEST(DiscRoot, StaysTheStartFolderWhenTheCurrentFolderMoves) {
    const tests::TempFolder temp;
    const fs::path disc = temp.Path() / "disc";
    // Where the shell moves to: the page's own folder, which holds the same names.
    const fs::path elsewhere = disc / "Lumora" / "HTML" / "0";
    tests::WriteFile(disc / "Lumora" / "HTML" / "0" / "0007.html", "the disc's page");
    tests::WriteFile(elsewhere / "Lumora" / "HTML" / "0" / "0007.html", "another page");
    fs::create_directories(disc / "Docs");

    const CurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryW(disc.c_str()));
    const platform::DiscFileSystem files{fs::path()};
    ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));

    EXPECT_TRUE(files.FileExists("Lumora\\HTML\\0\\0007.html"));
    EXPECT_TRUE(files.FolderExists("Docs"));
    EXPECT_EQ(files.Kind("Docs"), platform::DiscEntryKind::Folder);
    ASSERT_EQ(files.ListFolder("").size(), 2u);
    EXPECT_EQ(files.ListFolder("")[0].name, "Docs");
    EXPECT_EQ(ReadAll(platform::OpenDiscFile(files, "Lumora\\HTML\\0\\0007.html")),
              "the disc's page");
    EXPECT_TRUE(platform::FolderInsideDisc(files, "Docs"));
}

fs::path Probe() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"disc_root_probe.exe";
}

// Runs `program` in `folder` to its end (bounded) and gives what it wrote.
std::string RunIn(const fs::path& program, const fs::path& folder, const fs::path& output) {
    std::wstring commandLine = L"\"" + program.wstring() + L"\" \"" + output.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &child)) {
        return "cannot start (system error " + std::to_string(GetLastError()) + ")";
    }
    const DWORD waited = WaitForSingleObject(child.hProcess, 30000);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return waited == WAIT_OBJECT_0 ? tests::ReadFile(output) : "did not end within 30 s";
}

TEST(DiscRoot, AProgramInItsFolderOnTheDiscFindsTheDiscFromAnyFolder) {
    const tests::TempFolder temp;
    const fs::path disc = temp.Path() / L"Knjižnica" / "disc";
    tests::WriteFile(disc / "registry.sig", "sealed");
    tests::WriteFile(disc / "Lumora" / "data.zip", "archive");
    const fs::path folder = disc / "windows-x86_64";
    const fs::path unrelated = temp.Path() / "unrelated";
    fs::create_directories(folder);
    fs::create_directories(unrelated);
    fs::copy_file(Probe(), folder / "autorun_hr.exe");
    fs::copy_file(Probe(), disc / "autorun_hr.exe");

    const std::string found = "root " + platform::ProgramPath(disc) + "\narchive found\n";
    struct Start {
        fs::path program, in;
        std::string said;
    };
    const Start starts[] = {
        {folder / "autorun_hr.exe", disc, found},
        {folder / "autorun_hr.exe", folder, found},
        {folder / "autorun_hr.exe", unrelated, found},
        // In the root the current folder is the root, wherever it is.
        {disc / "autorun_hr.exe", disc, "root (the current folder)\narchive found\n"},
        {disc / "autorun_hr.exe", unrelated, "root (the current folder)\narchive missing\n"},
    };
    int run = 0;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.program.string() + " in " + start.in.string());
        const fs::path output = temp.Path() / ("probe" + std::to_string(++run) + ".txt");
        EXPECT_EQ(RunIn(start.program, start.in, output), start.said);
    }
}

// A disc mounted as a drive has the drive's root for its root, and a file on it (a loaded
// library) is named as the disc's listings name it, from the current folder there too, where
// "C:" alone names the current folder rather than the root.
TEST(DiscRoot, DiscPathOfAFileBelowADrivesRoot) {
    const tests::TempFolder temp;
    const fs::path file = temp.Path() / "windows-x86_64" / "libcrypto-3-x64.dll";
    tests::WriteFile(file, "a library image");
    const fs::path drive = file.root_path();
    const std::string expected = platform::ProgramPath(file.lexically_relative(drive));

    const CurrentFolderGuard guard;
    ASSERT_TRUE(SetCurrentDirectoryW(drive.c_str()));
    for (const fs::path& root : {fs::path(), drive}) {
        const platform::DiscFileSystem files{root};
        EXPECT_EQ(files.DiscPathOf(file), expected) << "root " << root;
        std::wstring otherCase = file.wstring();
        for (wchar_t& c : otherCase) {
            c = static_cast<wchar_t>(std::towupper(c));
        }
        EXPECT_EQ(files.DiscPathOf(otherCase), expected) << "root " << root;
        EXPECT_EQ(files.DiscPathOf(file.lexically_relative(drive)), expected) << "root " << root;
    }
}

}  // namespace
