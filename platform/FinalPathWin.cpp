/*
 * Asks the system for an open handle's path, enlarging the buffer until the answer fits.
 */
#include "platform/FinalPathWin.h"

namespace platform::detail {

std::wstring FinalPathOfHandle(HANDLE handle, DWORD volumeName) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED | volumeName);
        if (length == 0) {
            return {};
        }
        // A path that fits is counted without its terminator, one that does not with it, so only a
        // smaller length is a complete path.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

}  // namespace platform::detail
