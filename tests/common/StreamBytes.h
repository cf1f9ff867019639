// Object-stream bytes written out by hand, little-endian, so that the tests check readers and
// disctool against the format itself rather than against the library's writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tests {

class StreamBytes {
public:
    StreamBytes& U8(uint8_t v) {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    StreamBytes& I16(int16_t v) { return Raw(&v, 2); }
    StreamBytes& I32(int32_t v) { return Raw(&v, 4); }
    StreamBytes& I64(int64_t v) { return Raw(&v, 8); }
    StreamBytes& Raw(const void* data, size_t n) {
        bytes_.append(static_cast<const char*>(data), n);
        return *this;
    }
    StreamBytes& Text(std::string_view s) { return Raw(s.data(), s.size()); }
    // The nil reference.
    StreamBytes& Nil() { return U8(0); }
    // Length byte and name.
    StreamBytes& ClassName(std::string_view name) {
        return U8(static_cast<uint8_t>(name.size())).Text(name);
    }
    // An object record's start: the class name and the version word 1 of each of its levels.
    StreamBytes& Object(std::string_view name, int levels) {
        ClassName(name);
        for (int i = 0; i < levels; ++i) {
            I32(1);
        }
        return *this;
    }
    // Class name and the container levels of version 1 (two, three for a DMultiSet).
    StreamBytes& Container(std::string_view name) {
        return Object(name, name == "DMultiSet" ? 3 : 2);
    }

    // Atoms: the type word, then the payload.
    StreamBytes& IntAtom(int32_t v) { return I16(0).I32(v); }
    StreamBytes& StringAtom(std::string_view s) {
        return I16(11).I32(static_cast<int32_t>(s.size())).Text(s);
    }
    StreamBytes& WideAtom(std::u16string_view s) {
        I16(15).I32(static_cast<int32_t>(s.size() * 2));
        for (char16_t unit : s) {
            U8(static_cast<uint8_t>(unit & 0xFF)).U8(static_cast<uint8_t>(unit >> 8));
        }
        return *this;
    }

    const std::string& Bytes() const { return bytes_; }
    operator std::string() const { return bytes_; }  // NOLINT

private:
    std::string bytes_;
};

// One map-like container of class className (two levels) holding the wide-string pairs in
// exactly the given order (repeats and disorder kept), as a writer of that layout would put them.
inline std::string MapStreamBytes(
    std::string_view className,
    const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
    StreamBytes bytes;
    bytes.Object(className, 2).I32(static_cast<int32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) {
        bytes.WideAtom(key).WideAtom(value);
    }
    return bytes;
}

}  // namespace tests
