#include "platform/LoadedModule.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The file mapped at `address`, from the process's own map of its memory: the executable's
// name is missing from the loader's list, and argv[0], which dladdr gives instead, need not
// name a file (a name found in PATH) or names the loader.
fs::path MappedFile(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::string permissions, offset, device, inode;
        fields >> std::hex >> start >> dash >> end >> permissions >> offset >> device >> inode;
        if (!fields || at < start || at >= end) {
            continue;
        }
        std::string path;
        std::getline(fields >> std::ws, path);
        return path.starts_with("/") ? fs::path(path) : fs::path();
    }
    return {};
}

}  // namespace

fs::path LoadedModuleFile(const void* address) {
    Dl_info info{};
    link_map* module = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
        module == nullptr) {
        return {};
    }
    // A shared library carries the path the loader opened it by; the executable carries none.
    if (module->l_name != nullptr && module->l_name[0] != '\0') {
        std::error_code error;
        const fs::path file = fs::absolute(module->l_name, error);
        return error ? fs::path() : file.lexically_normal();
    }
    return MappedFile(address);
}

}  // namespace platform
