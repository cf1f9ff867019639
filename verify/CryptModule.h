// The crypto module LumoraCrypt, on OpenSSL: its start and end for the whole process here, its
// digests of disc files in Digest.h, the password envelope of the control file in Envelope.h.
#pragma once

namespace verify::LumoraCrypt {

// Process start-up and shutdown. ModuleEnd leaves the library's own clean-up to process exit, so
// a thread that is still winding down never meets a torn-down library. CryptModuleScope holds
// the module started for as long as it lives.
void ModuleStart();
void ModuleEnd();

}  // namespace verify::LumoraCrypt
