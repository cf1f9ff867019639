#include "verify/CryptoLibraryFile.h"

#include <openssl/crypto.h>
#include <openssl/opensslv.h>

#include "platform/LoadedModule.h"

namespace verify {

std::filesystem::path LoadedCryptoLibraryFile() {
    // The version text lies in the library's own read-only data. A function's address would
    // not do: taken in the program, it can be the program's own jump to the library (a PLT
    // slot, MinGW's import thunk).
    return platform::LoadedModuleFile(OpenSSL_version(OPENSSL_VERSION));
}

std::string CryptoLibraryFileName() {
#if defined(_WIN64)
    return "libcrypto-" + std::to_string(OPENSSL_SHLIB_VERSION) + "-x64.dll";
#elif defined(_WIN32)
    return "libcrypto-" + std::to_string(OPENSSL_SHLIB_VERSION) + ".dll";
#else
    // The soname the program is linked against.
    return "libcrypto.so." + std::to_string(OPENSSL_SHLIB_VERSION);
#endif
}

}  // namespace verify
