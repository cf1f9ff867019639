// What the verification library throws. A control file or disc file that cannot be read or
// holds the wrong thing raises persist::Exception; a failure of the crypto library raises
// CryptError (a persist::Exception too); a long step that is asked to end raises StopRequested,
// which is no failure. The verification thread catches them all and marks the disc invalid.
#pragma once

#include <exception>

#include "persist/Error.h"

namespace verify {

// A failure of the crypto library (an envelope that does not open, a digest that cannot be
// made). The text is for diagnostics; it never carries key material.
class CryptError : public persist::Exception {
public:
    using persist::Exception::Exception;
};

// Raised inside a long step (a digest, the tree walk) when its stop token asks it to end. The
// verification thread leaves quietly on it: no window call, no diagnostic message.
class StopRequested : public std::exception {
public:
    const char* what() const noexcept override { return "stop requested"; }
};

}  // namespace verify
