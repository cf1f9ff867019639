// Object-stream bytes written out by hand, so that the tests check disctool against the format
// itself rather than against the library's writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tests {

class StreamBytes {
public:
    // An object record's start: the class name and the version word of each level.
    StreamBytes& Object(std::string_view className, int levels) {
        bytes_ += static_cast<char>(className.size());
        bytes_ += className;
        for (int i = 0; i < levels; ++i) {
            Int32(1);
        }
        return *this;
    }
    StreamBytes& Nil() { return Byte(0); }
    StreamBytes& Byte(uint8_t value) {
        bytes_ += static_cast<char>(value);
        return *this;
    }
    StreamBytes& Word(uint16_t value) { return Byte(value & 0xFF).Byte(value >> 8); }
    StreamBytes& Int32(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        return Word(bits & 0xFFFF).Word(static_cast<uint16_t>(bits >> 16));
    }
    StreamBytes& Int64(int64_t value) {
        const auto bits = static_cast<uint64_t>(value);
        return Int32(static_cast<int32_t>(bits & 0xFFFFFFFF))
            .Int32(static_cast<int32_t>(bits >> 32));
    }
    StreamBytes& Raw(std::string_view bytes) {
        bytes_ += bytes;
        return *this;
    }

    // Atoms: the type word, then the payload.
    StreamBytes& IntegerAtom(int32_t value) { return Word(0).Int32(value); }
    StreamBytes& StringAtom(std::string_view text) {
        return Word(11).Int32(static_cast<int32_t>(text.size())).Raw(text);
    }
    StreamBytes& WideStringAtom(std::u16string_view text) {
        Word(15).Int32(static_cast<int32_t>(2 * text.size()));
        for (char16_t unit : text) {
            Word(unit);
        }
        return *this;
    }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace tests
