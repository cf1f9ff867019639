/*
 * Carries out the path and file operations through the wide Win32 calls: program-form text is
 * widened on the way in, and names the system reports are narrowed on the way out. Both existence
 * checks rest on EntryAttributes, and both sides of a pattern match pass through Folded, so letter
 * case does not count. No state is kept between calls. A failed system call gives false or an
 * empty list, except in CurrentDirPath, which throws.
 */
#include <algorithm>
#include "platform/Error.h"

#include "platform/Paths.h"
#include "platform/WideText.h"
#include "platform/Wildcard.h"
#include "platform/WindowsNames.h"

namespace platform {
namespace fs = std::filesystem;

namespace detail {

// A link whose target cannot be opened gives INVALID_FILE_ATTRIBUTES, so it counts as neither a
// file nor a folder.
DWORD EntryAttributes(const fs::path& path) {
    // A link's own attributes name no kind of its target; its handle does.
    const DWORD own = GetFileAttributesW(path.c_str());
    if (own == INVALID_FILE_ATTRIBUTES || (own & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return own;
    }
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory, and without
    // FILE_FLAG_OPEN_REPARSE_POINT the open follows the link to its target.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return INVALID_FILE_ATTRIBUTES;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    return known ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

}  // namespace detail

// The program form is the system's own: backslashes, drive letters, the system code page.
std::string ProgramPath(const fs::path& native) {
    std::wstring text = native.wstring();
    std::replace(text.begin(), text.end(), L'/', L'\\');
    return detail::CodePageFromWide(text);
}

fs::path NativePath(std::string_view programPath) {
    return fs::path(detail::WideFromCodePage(programPath));
}

std::string CurrentDirPath() {
    // Asked with size 0, the call returns the length including the terminating null; the second
    // call returns it without. "D:\disc" gives 8, then 7, so written >= length means the directory
    // became a longer one in between.
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring directory(length, L'\0');
    const DWORD written = length == 0 ? 0 : GetCurrentDirectoryW(length, directory.data());
    if (written == 0 || written >= length) {
        throw Error("The current directory cannot be determined.");
    }
    // Drops the terminating null, which would otherwise stand before the appended backslash.
    directory.resize(written);
    return WithBackslash(detail::CodePageFromWide(directory));  // "D:\" keeps its one backslash
}

namespace {

std::wstring Folded(std::string_view text) {
    std::wstring wide = detail::WideFromCodePage(text);
    if (!wide.empty()) {
        CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    }
    return wide;
}

}  // namespace

bool FileExists(std::string_view programPath) {
    const DWORD attributes = detail::EntryAttributes(NativePath(programPath));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(std::string_view programPath) {
    const DWORD attributes = detail::EntryAttributes(NativePath(programPath));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    return detail::MatchesWildcard<wchar_t>(Folded(name), Folded(pattern));
}

std::vector<std::string> ListDirectory(std::string_view programDir, std::string_view pattern) {
    // Every name, matched here: the system's own pattern also matches the short 8.3 names, so
    // "*.pdf" would take "x.pdfx".
    std::vector<std::string> names;
    const std::wstring wanted = Folded(pattern);
    // An empty directory means the current one: "." becomes ".\" and the search path ".\*".
    const fs::path all = NativePath(WithBackslash(programDir.empty() ? "." : programDir)) / L"*";
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(all.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    // A failed search of any kind, not just a missing directory, ends here with an empty list.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        // The narrowed name is what gets matched, so MatchesPattern agrees on each returned name.
        std::string narrow = detail::CodePageFromWide(name);
        if (detail::MatchesWildcard<wchar_t>(Folded(narrow), wanted)) {
            names.push_back(std::move(narrow));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Byte order, not alphabetical: "B.pdf" comes before "a.pdf".
    std::sort(names.begin(), names.end());
    return names;
}

// MOVEFILE_COPY_ALLOWED is not given either, so moving a file to another volume fails.
bool RenameFile(std::string_view fromProgramPath, std::string_view toProgramPath) {
    // Without MOVEFILE_REPLACE_EXISTING an existing target, in any letter case, is kept.
    return MoveFileExW(NativePath(fromProgramPath).c_str(), NativePath(toProgramPath).c_str(), 0) !=
           0;
}

// A directory gives false, since DeleteFileW removes only files.
bool DeleteFile(std::string_view programPath) {
    return DeleteFileW(NativePath(programPath).c_str()) != 0;  // a link itself
}

}  // namespace platform
