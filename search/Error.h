// What the search library throws. A data file that cannot be read or does not hold what it
// should raises persist::Exception (TObjStreamException for a broken stream) with the file's
// name; the file system's own failures come as platform::Error; a key block larger than an
// index can address raises std::length_error; an ICU without its canonical decomposition raises
// std::runtime_error when the diacritics are first folded. The searches themselves report a
// missing or bad data file through their outcome (SearchOutcome::Kind::LoadFailed), not by
// throwing.
#pragma once

#include <stdexcept>

#include "persist/Error.h"
#include "platform/Error.h"
