// The path that the system gives for an open handle.
#pragma once

#include <windows.h>

#include <string>

namespace platform::detail {

// GetFinalPathNameByHandleW in the form asked for (VOLUME_NAME_DOS "\\?\D:\...",
// VOLUME_NAME_NT "\Device\CdRom0\..."), normalised; empty, with the system's error in
// GetLastError, when the system gives none (a volume that the mount manager does not know, a
// file system or redirector that answers no name query). Alone in its file, so that a test
// program can link a failing one in its place.
std::wstring FinalPathOfHandle(HANDLE handle, DWORD volumeName);

}  // namespace platform::detail
