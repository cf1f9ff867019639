// The crypto library started for the life of this object: whoever digests, seals or opens a
// control file holds one for as long as it does, so that no way out skips the end.
#pragma once

#include "verify/CryptModule.h"

namespace verify {

class CryptModuleScope {
public:
    CryptModuleScope() { LumoraCrypt::ModuleStart(); }
    ~CryptModuleScope() { LumoraCrypt::ModuleEnd(); }
    CryptModuleScope(const CryptModuleScope&) = delete;
    CryptModuleScope& operator=(const CryptModuleScope&) = delete;
};

}  // namespace verify
