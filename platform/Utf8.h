#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::detail {

// The outcome of decoding at one position of a UTF-8 text.
struct Utf8Step {
    enum class Kind {
        CodePoint,   // a well-formed sequence of `length` bytes gave `codePoint`
        IllFormed,   // the first byte does not begin a well-formed sequence; skip one byte
        Incomplete,  // the bytes are a proper prefix of a well-formed sequence and the text ends
    };
    Kind kind;
    char32_t codePoint;
    int length;
};

// Decodes the sequence at the start of [bytes, bytes + available). Overlong forms, surrogates and
// values above U+10FFFF are ill-formed (the byte ranges of RFC 3629). `available` must be > 0.
inline Utf8Step DecodeUtf8Step(const uint8_t* bytes, size_t available) {
    const uint8_t lead = bytes[0];
    if (lead < 0x80) {
        return {Utf8Step::Kind::CodePoint, lead, 1};
    }
    int length = 0;
    char32_t value = 0;
    uint8_t secondLow = 0x80, secondHigh = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            secondLow = 0xA0;  // below: overlong
        } else if (lead == 0xED) {
            secondHigh = 0x9F;  // above: surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) {
            secondLow = 0x90;  // below: overlong
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;  // above: beyond U+10FFFF
        }
    } else {
        return {Utf8Step::Kind::IllFormed, 0, 1};  // continuation byte, C0, C1, F5..FF
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<size_t>(i) >= available) {
            return {Utf8Step::Kind::Incomplete, 0, i};
        }
        const uint8_t next = bytes[i];
        const uint8_t low = i == 1 ? secondLow : 0x80;
        const uint8_t high = i == 1 ? secondHigh : 0xBF;
        if (next < low || next > high) {
            return {Utf8Step::Kind::IllFormed, 0, 1};
        }
        value = (value << 6) | (next & 0x3F);
    }
    return {Utf8Step::Kind::CodePoint, value, length};
}

// The number of bytes of the UTF-8 form of a code point (at most U+10FFFF).
inline size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate) to a string of bytes
// (std::string) or of UTF-8 code units (std::u8string).
template <class Bytes>
inline void AppendUtf8(Bytes& out, char32_t c) {
    using Byte = typename Bytes::value_type;
    if (c < 0x80) {
        out.push_back(static_cast<Byte>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<Byte>(0xC0 | (c >> 6)));
        out.push_back(static_cast<Byte>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<Byte>(0xE0 | (c >> 12)));
        out.push_back(static_cast<Byte>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<Byte>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<Byte>(0xF0 | (c >> 18)));
        out.push_back(static_cast<Byte>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<Byte>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<Byte>(0x80 | (c & 0x3F)));
    }
}

}  // namespace platform::detail
