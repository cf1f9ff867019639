// Stands in for the system's final path of a handle (platform/FinalPathWin.cpp), failing as it
// fails on volumes that name no handle, so that the link-safe read takes its other ways under
// Wine, whose own call always answers. AUTORUN_FINAL_PATH_FAILS chooses how:
//   dos  only the drive-letter form fails, with ERROR_PATH_NOT_FOUND (a volume that the mount
//        manager does not know, as some disc-image drivers present);
//   all  every form fails, with ERROR_INVALID_FUNCTION (a file system or network redirector
//        that answers no name query).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/FinalPathWin.h"

namespace {

std::string Mode() {
    const char* mode = std::getenv("AUTORUN_FINAL_PATH_FAILS");
    return mode != nullptr ? mode : "";
}

}  // namespace

namespace platform::detail {

std::wstring FinalPathOfHandle(HANDLE handle, DWORD volumeName) {
    if (Mode() == "all" || (Mode() == "dos" && volumeName == VOLUME_NAME_DOS)) {
        SetLastError(Mode() == "all" ? ERROR_INVALID_FUNCTION : ERROR_PATH_NOT_FOUND);
        return {};
    }
    std::wstring path(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(
        handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED | volumeName);
    path.resize(length < path.size() ? length : 0);
    return path;
}

}  // namespace platform::detail

namespace {

// This program's reads go through the failing call, not the library's.
TEST(FailingFinalPath, FailsAsItsModeSays) {
    const std::string mode = Mode();
    ASSERT_TRUE(mode == "dos" || mode == "all") << "AUTORUN_FINAL_PATH_FAILS=" << mode;
    const HANDLE self =
        CreateFileW(L"C:\\windows\\win.ini", FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(self, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform::detail::FinalPathOfHandle(self, VOLUME_NAME_DOS).empty());
    EXPECT_EQ(platform::detail::FinalPathOfHandle(self, VOLUME_NAME_NT).empty(), mode == "all");
    CloseHandle(self);
}

}  // namespace
