// Stands in for an associated program: appends "VERB|FILE|FOLDER" (UTF-8) to the file that
// AUTORUN_SHELL_RECORD names, FOLDER being the current directory it was started in.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t record[MAX_PATH] = {};
    if (args == nullptr || count < 3 ||
        GetEnvironmentVariableW(L"AUTORUN_SHELL_RECORD", record, MAX_PATH) == 0) {
        return 2;
    }
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::string line = Utf8(args[1]) + "|" + Utf8(args[2]) + "|" + Utf8(folder) + "\n";
    FILE* out = _wfopen(record, L"ab");
    if (out == nullptr) {
        return 1;
    }
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
    return 0;
}
