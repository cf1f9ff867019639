#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/BoundedRun.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

// Windows has no fork. The work runs in a child: this test program again, filtered to the running
// test, which runs the test up to the same call of RunBounded, runs the work there on its main
// thread (windows need it) and writes what it reports to a file; calls before it pass at once.
// The child is bounded in time only: a job's memory limit counts all the child holds, not what
// the work takes beyond it, so the memory bound is left to the Linux build's runs.
constexpr const char* kCallVariable = "AUTORUN_BOUNDED_CALL";
constexpr const wchar_t* kCallVariableW = L"AUTORUN_BOUNDED_CALL";
constexpr const wchar_t* kResultVariableW = L"AUTORUN_BOUNDED_RESULT";

// The running test's name and how many calls it has made, so that the child finds the same one.
int NextCallOfTest() {
    static std::string test;
    static int calls = 0;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "";
    if (name != test) {
        test = name;
        calls = 0;
    }
    return ++calls;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// In the child: the work of the chosen call, its report in the result file, and the end.
[[noreturn]] void RunAsChild(const std::function<std::string()>& work) {
    // A crash ends the child at once: no debugger is started for it.
    SetUnhandledExceptionFilter(
        [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
    const std::string report = detail::WorkReport(work);
    wchar_t resultFile[MAX_PATH] = {};
    GetEnvironmentVariableW(kResultVariableW, resultFile, MAX_PATH);
    {
        std::ofstream out(fs::path(resultFile), std::ios::binary);
        out << report;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 0);
    std::_Exit(0);
}

// Test names are ASCII identifiers.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

BoundedResult RunBounded(const Bounds& bounds, const std::function<std::string()>& work) {
    const int call = NextCallOfTest();
    const std::string chosen = EnvironmentValue(kCallVariable);
    if (!chosen.empty()) {
        if (std::to_string(call) == chosen) {
            RunAsChild(work);
        }
        return {};  // another call's child: this one passed in the parent's run
    }

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    BoundedResult result;
    if (info == nullptr) {
        result.failure = "RunBounded runs inside a test only";
        return result;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    wchar_t resultFile[MAX_PATH] = {};
    GetTempFileNameW(temp, L"bnd", 0, resultFile);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=" +
                               Wide(std::string(info->test_suite_name()) + "." + info->name());
    SetEnvironmentVariableW(kCallVariableW, std::to_wstring(call).c_str());
    SetEnvironmentVariableW(kResultVariableW, resultFile);

    // A job of its own, which ends with it whatever the work started.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const auto started = std::chrono::steady_clock::now();
    const bool created = CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableW(kCallVariableW, nullptr);
    SetEnvironmentVariableW(kResultVariableW, nullptr);
    if (!created) {
        CloseHandle(job);
        DeleteFileW(resultFile);
        result.failure =
            "cannot start the child (system error " + std::to_string(GetLastError()) + ")";
        return result;
    }
    AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    const DWORD waited =
        WaitForSingleObject(child.hProcess, static_cast<DWORD>(bounds.time.count()));
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    DWORD exitCode = 1;
    if (waited != WAIT_OBJECT_0) {
        TerminateJobObject(job, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        result.ending = BoundedResult::Ending::OutOfTime;
    } else {
        GetExitCodeProcess(child.hProcess, &exitCode);
        std::ifstream in(resultFile, std::ios::binary);
        if (exitCode != 0 || !in) {
            result.ending = BoundedResult::Ending::Signalled;
        } else {
            result.failure.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(job);
    DeleteFileW(resultFile);
    return result;
}

}  // namespace tests
