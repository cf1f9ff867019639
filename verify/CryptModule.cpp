#include "verify/CryptModule.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "verify/Error.h"
#include "verify/OpenSslError.h"

namespace verify {

void LumoraCrypt::ModuleStart() {
    const OpenSslErrorScope errors;
    if (OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) != 1) {
        throw CryptError(TakeOpenSslError("The crypto library does not start"));
    }
    // The slow entropy poll of the start-up; the generator reseeds itself from then on.
    // A failed poll is not fatal: the generator seeds itself when it is first used.
    RAND_poll();
}

void LumoraCrypt::ModuleEnd() {
    // OPENSSL_cleanup() cannot be undone and must not race a thread still using the library;
    // OpenSSL runs it itself at process exit, after every thread has gone.
}

}  // namespace verify
