// The check of the crypto library that the running program has loaded, with a real program:
// the probe (LoadedLibraryProbe.cpp), started from a disc's program folder beside a copy of its
// crypto library, as the disc starts the program: on Linux through the loader with the
// folder's lib/ as its library path, on Windows with the library beside the program, where the
// loader looks first.
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "VerifyTestSupport.h"
#include "common/Process.h"
#include "platform/DiscFileSystem.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kProbe = "loaded_library_probe.exe";
constexpr const char* kProgramFolder = "windows-x86_64";
constexpr const char* kLibraryFolder = "windows-x86_64";
#else
constexpr const char* kProbe = "loaded_library_probe";
constexpr const char* kProgramFolder = "linux-x86_64";
constexpr const char* kLibraryFolder = "linux-x86_64/lib";
constexpr const char* kLoader = "/lib64/ld-linux-x86-64.so.2";
#endif

// The probe is built beside the test programs.
fs::path BuiltProbe() {
#ifdef _WIN32
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / kProbe;
#else
    return fs::read_symlink("/proc/self/exe").parent_path() / kProbe;
#endif
}

struct ProbeReport {
    fs::path module, crypto;
    std::string outcome;
    std::vector<std::string> diagnostics;
    std::string said;  // the whole report, for failures
};

// Runs the probe's command (the program, and the loader before it where one is given), with the
// report file and the disc appended.
ProbeReport RunProbe(std::vector<std::string> command, const fs::path& report,
                     const fs::path& disc = {}, const RunOptions& options = {}) {
    command.push_back(report.string());
    if (!disc.empty()) {
        command.push_back(disc.string());
    }
#ifdef _WIN32
    (void)options;
    std::wstring commandLine;
    for (const std::string& argument : command) {
        commandLine +=
            (commandLine.empty() ? L"\"" : L" \"") + fs::path(argument).wstring() + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child))
        << "cannot start the probe";
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
#else
    const ProcessResult result = RunProgram(command, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
#endif
    ProbeReport said;
    said.said = ReadFile(report);
    std::istringstream lines(said.said);
    for (std::string line; std::getline(lines, line);) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "module") {
            said.module = value;
        } else if (key == "crypto") {
            said.crypto = value;
        } else if (key == "outcome") {
            said.outcome = value;
        } else if (key == "diagnostic") {
            said.diagnostics.push_back(value);
        }
    }
    return said;
}

bool Same(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return !a.empty() && fs::equivalent(a, b, error);
}

#ifndef _WIN32
// The file of the program's own code, and of its library, whichever way the program starts:
// its executable's name is neither the loader's nor what argv[0] says.
TEST(LoadedCryptoLibrary, IsFoundFromTheLoadedModuleHoweverTheProgramStarts) {
    TempFolder folder;
    const fs::path probe = BuiltProbe();
    const fs::path report = folder / "report";
    const ProbeReport direct = RunProbe({probe.string()}, report);
    EXPECT_TRUE(Same(direct.module, probe)) << direct.said;
    EXPECT_TRUE(fs::is_regular_file(direct.crypto)) << direct.said;
    EXPECT_TRUE(direct.crypto.is_absolute()) << direct.said;

    const ProbeReport loaded = RunProbe({kLoader, probe.string()}, report);
    EXPECT_TRUE(Same(loaded.module, probe)) << loaded.said;
    EXPECT_TRUE(Same(loaded.crypto, direct.crypto)) << loaded.said;

    const ProbeReport byName = RunProbe({kProbe}, report, {}, {.pathPrefix = probe.parent_path()});
    EXPECT_TRUE(Same(byName.module, probe)) << byName.said;

    // From a folder of its own with a copy of its library, as the disc's start script runs it.
    if (!Same(direct.crypto, probe)) {
        const fs::path lib = folder / "lib";
        fs::create_directories(lib);
        fs::copy_file(direct.crypto, lib / direct.crypto.filename());
        const ProbeReport copy = RunProbe(
            {kLoader, "--inhibit-cache", "--library-path", lib.string(), probe.string()}, report);
        EXPECT_TRUE(Same(copy.crypto, lib / direct.crypto.filename())) << copy.said;
    }
}
#endif

// The library that the program loaded from the disc must be recorded and unchanged: changed
// after sealing, the disc is invalid.
TEST(LoadedCryptoLibrary, ADiscWhoseLoadedLibraryChangedAfterSealingIsInvalid) {
    TempFolder folder;
    const fs::path report = folder / "report";
    const fs::path probe = BuiltProbe();
    const fs::path library = RunProbe({probe.string()}, report).crypto;
    ASSERT_TRUE(fs::is_regular_file(library)) << ReadFile(report);

    DiscBuilder disc = SmallDisc();
    const fs::path programFolder = disc.Root() / kProgramFolder;
    fs::create_directories(disc.Root() / kLibraryFolder);
    const fs::path onDisc = programFolder / kProbe;
    fs::copy_file(probe, onDisc);
    // Linked into the program itself, the library is the program's own file.
    fs::path libraryOnDisc = onDisc;
    if (!Same(library, probe)) {
        libraryOnDisc = disc.Root() / kLibraryFolder / library.filename();
        fs::copy_file(library, libraryOnDisc);
    }
    disc.Seal(kTestPassword);
    const auto discPath = platform::DiscFileSystem(disc.Root()).DiscPathOf(libraryOnDisc);
    ASSERT_TRUE(discPath);

#ifdef _WIN32
    const std::vector<std::string> fromDisc = {onDisc.string()};
#else
    const std::vector<std::string> fromDisc = {kLoader, "--inhibit-cache", "--library-path",
                                               (disc.Root() / kLibraryFolder).string(),
                                               onDisc.string()};
#endif
    const ProbeReport sealed = RunProbe(fromDisc, report, disc.Root());
    EXPECT_TRUE(Same(sealed.crypto, libraryOnDisc)) << sealed.said;
    EXPECT_EQ(sealed.outcome, "valid") << sealed.said;

    {
        // One byte more at its end: the loader still takes it.
        std::ofstream append(libraryOnDisc, std::ios::binary | std::ios::app);
        append.put('\0');
    }
    const ProbeReport changed = RunProbe(fromDisc, report, disc.Root());
    EXPECT_TRUE(Same(changed.crypto, libraryOnDisc)) << changed.said;
    EXPECT_EQ(changed.outcome, "invalid") << changed.said;
    const std::string line = "log Datei " + *discPath + ": Überprüfung fehlgeschlagen!";
    EXPECT_NE(std::find(changed.diagnostics.begin(), changed.diagnostics.end(), line),
              changed.diagnostics.end())
        << changed.said;
}

}  // namespace
}  // namespace tests
