// What the Windows side of the library shares about names: windows.h's macros that would rename
// the library's own functions, and the wide form of a disc path's components.
#pragma once

#include <windows.h>
#undef DeleteFile
#undef ShellExecute

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::detail {

// Whether the two wide texts are equal without regard to letter case, as the file system
// compares names.
inline bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The attributes of an entry, links followed; INVALID_FILE_ATTRIBUTES when there is none.
DWORD EntryAttributes(const std::filesystem::path& path);

}  // namespace platform::detail
