// What the object stream refuses to stream, and how it says so: shared by its records
// (ObjStream.cpp) and its value transfers (ObjStreamValues.cpp).
#pragma once

#include <bit>
#include <cstdint>

namespace persist::detail {

// Raw blocks (strings, arrays) are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little, "little-endian hosts only");

// The message for a kind that cannot be streamed when writing (and in atoms and arrays), or
// nullptr for one that can.
const char* WriteRefusal(int typeCode);
// The same when a value is read.
const char* ReadRefusal(int typeCode);

[[noreturn]] void Unstreamable(const char* message);
// Kept out of line: the readers that call it stay small, and objects nest through them.
[[noreturn, gnu::noinline]] void OddByteCount(int32_t count);

}  // namespace persist::detail
