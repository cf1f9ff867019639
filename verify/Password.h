#pragma once

#include <array>
#include <cstdint>

namespace verify {

// The secret that protects the control file: 24 bytes, any values (00 bytes included), always
// passed with its length. The program's own value is built in and reached only through the
// functions that default to it; never log, print or store it.
using ControlFilePassword = std::array<std::uint8_t, 24>;

}  // namespace verify
