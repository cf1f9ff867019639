// The diagnostic channel's Windows sink writes to the debugger's output: a debugger that starts
// a program through the channel receives one string per event, in the code page's letters.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

fs::path Writer() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"debug_output_writer.exe";
}

// The string of an OUTPUT_DEBUG_STRING_EVENT, read from the debugged process. The system may
// hand a wide string on as 8-bit text in the system code page.
std::wstring DebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
    const size_t length = info.nDebugStringLength;
    SIZE_T read = 0;
    if (info.fUnicode != 0) {
        std::wstring text(length, L'\0');
        ReadProcessMemory(process, info.lpDebugStringData, text.data(), length * sizeof(wchar_t),
                          &read);
        text.resize(read / sizeof(wchar_t));
        return text.substr(0, text.find(L'\0'));
    }
    std::string bytes(length, '\0');
    ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), length, &read);
    bytes.resize(read);
    bytes = bytes.substr(0, bytes.find('\0'));
    std::wstring text(bytes.size(), L'\0');
    text.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(),
                                                        static_cast<int>(bytes.size()), text.data(),
                                                        static_cast<int>(text.size()))));
    return text;
}

// Runs the program under this process as its debugger, to its end (bounded), and gives the
// debugger output it sent.
std::vector<std::wstring> DebugOutputOf(const fs::path& program) {
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &child)) {
        ADD_FAILURE() << "cannot start " << program << " (system error " << GetLastError() << ")";
        return {};
    }
    std::vector<std::wstring> strings;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (bool running = true; running;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, 100)) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the program did not end within 30 s";
                TerminateProcess(child.hProcess, 1);
                break;
            }
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case OUTPUT_DEBUG_STRING_EVENT:
                strings.push_back(DebugString(child.hProcess, event.u.DebugString));
                break;
            case CREATE_PROCESS_DEBUG_EVENT:
                CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT:
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                running = false;
                break;
            default:
                break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return strings;
}

TEST(DebugOutput, TheDebuggerReceivesOneLinePerEventInTheCodePagesLetters) {
    const std::vector<std::wstring> expected{
        L"log Provjera diska\r\n",
        L"log Knjižice: 11\r\n",
        L"enter CheckRandomFiles\r\n",
        L"leave CheckRandomFiles\r\n",
    };
    EXPECT_EQ(DebugOutputOf(Writer()), expected);
}

}  // namespace
