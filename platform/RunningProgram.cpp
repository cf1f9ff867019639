#include <sys/auxv.h>

#include <system_error>

#include "platform/DiscRoot.h"

namespace platform {
namespace fs = std::filesystem;

fs::path RunningProgramFile() {
    std::error_code error;
    // The file the process was started from. A dynamic loader that runs a program named on its
    // command line puts that program's name here, while /proc/self/exe stays the loader.
    if (const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        started != nullptr && *started != '\0') {
        fs::path file = fs::canonical(started, error);
        if (!error && fs::is_regular_file(file, error)) {
            return file;
        }
    }
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

}  // namespace platform
