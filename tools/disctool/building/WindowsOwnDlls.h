// The DLLs that Windows itself carries, which a Windows program's folder leaves to Windows.
#pragma once

#include <string_view>

namespace disctool {

// Whether `name` (any letter case) is a DLL of Windows itself: one of the list in
// WindowsOwnDlls.cpp, or of the API sets (api-ms-win-*, ext-ms-*), which Windows resolves.
bool IsWindowsOwnDll(std::string_view name);

}  // namespace disctool
