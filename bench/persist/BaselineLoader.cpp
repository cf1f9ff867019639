/*
 * Decodes a serialized map of wide strings from one in-memory copy of its file. LoadWideMap steps
 * a Cursor over the header, reads the pair count and then takes key and value in turn; the Cursor
 * checks the bytes left before it moves, so a short file ends in an exception.
 */
#include "BaselineLoader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace persist::bench {

namespace {

class Cursor {
public:
    Cursor(const char* at, const char* end) : at_(at), end_(end) {}
    void Skip(size_t n) {
        Need(n);
        at_ += n;
    }
    int32_t Int32() {
        int32_t v;
        Need(4);
        std::memcpy(&v, at_, 4);
        at_ += 4;
        return v;
    }
    uint8_t Byte() {
        Need(1);
        return static_cast<uint8_t>(*at_++);
    }
    // A wide-string atom: type word, byte count, UTF-16LE units.
    std::u16string WideString() {
        Skip(2);
        const int32_t bytes = Int32();
        // A zero or negative count gives an empty string, with nothing more consumed.
        if (bytes <= 0) {
            return {};
        }
        Need(static_cast<size_t>(bytes));
        std::u16string s(static_cast<size_t>(bytes) / 2, u'\0');
        std::memcpy(s.data(), at_, static_cast<size_t>(bytes));
        at_ += bytes;
        return s;
    }

private:
    void Need(size_t n) const {
        if (static_cast<size_t>(end_ - at_) < n) {
            throw std::runtime_error("truncated index");
        }
    }
    const char* at_;
    const char* end_;
};

}  // namespace

WideMap LoadWideMap(const std::filesystem::path& file) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Cursor cursor(bytes.data(), bytes.data() + bytes.size());
    cursor.Skip(cursor.Byte());  // class name
    cursor.Skip(8);              // two level versions
    WideMap map;
    for (int32_t count = cursor.Int32(); count > 0; --count) {
        std::u16string key = cursor.WideString();
        std::u16string value = cursor.WideString();
        // The hint makes each insertion constant time while keys arrive in ascending order; in
        // another order the map still sorts them, and a repeated key keeps its first value.
        map.emplace_hint(map.end(), std::move(key), std::move(value));
    }
    return map;
}

}  // namespace persist::bench
