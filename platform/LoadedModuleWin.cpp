#include <windows.h>

#include <string>

#include "platform/LoadedModule.h"

namespace platform {

std::filesystem::path LoadedModuleFile(const void* address) {
    HMODULE module = nullptr;
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module) == 0) {
        return {};
    }
    // A path longer than the buffer comes back cut to its size: try again with a larger one.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(module, path.data(), size);
        if (length == 0) {
            return {};
        }
        if (length < size) {
            path.resize(length);
            return std::filesystem::path(path);
        }
    }
    return {};
}

}  // namespace platform
