#include "verify/CryptoLibraryFile.h"

#include <openssl/opensslv.h>

namespace verify {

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
