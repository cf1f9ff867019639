#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DiscFile;

// Bounds for text that comes from outside: more bytes in all, or a longer line, and the reader
// throws platform::Error instead of growing without end.
struct Utf8ReadLimits {
    uint64_t maxBytes = UINT64_MAX;
    size_t maxLineUnits = SIZE_MAX;
};

// Reads a UTF-8 text file line by line into UTF-16:
// - a line ends at CR, at LF or at CR LF; a last line without a line end is still read; an empty
//   line is an empty line;
// - each well-formed sequence gives its code point; a code point above U+FFFF gives U+FFFD;
// - a byte that does not begin a well-formed sequence (overlong forms, surrogates, values above
//   U+10FFFF, stray continuation bytes) gives U+FFFD and decoding goes on with the next byte;
// - an incomplete sequence at the very end of the file is dropped;
// - a byte-order mark at the start is kept as the first character.
// The file is read in blocks.
class Utf8LineReader {
public:
    // Throws platform::Error naming the file when it cannot be opened.
    explicit Utf8LineReader(const std::filesystem::path& file);
    // Reads an opened regular file from its first byte, within the limits.
    explicit Utf8LineReader(const DiscFile& file, Utf8ReadLimits limits = {});
    ~Utf8LineReader();
    Utf8LineReader(const Utf8LineReader&) = delete;
    Utf8LineReader& operator=(const Utf8LineReader&) = delete;

    // The next line without its line end; false at the end of the file (line is then empty).
    // Throws platform::Error when reading fails or a line or the file passes its limit.
    bool ReadLine(std::u16string& line);

private:
    friend class Utf8LineReaderSource;
    bool FillBuffer();  // false at the end of the file

    std::filesystem::path file_;
    std::FILE* stream_ = nullptr;
    std::vector<uint8_t> buffer_;
    size_t position_ = 0;
    size_t filled_ = 0;
    bool atEnd_ = false;
    Utf8ReadLimits limits_;
    uint64_t bytesRead_ = 0;
};

// The lines of a UTF-8 text held in memory, decoded by the same rules.
std::vector<std::u16string> DecodeUtf8Lines(std::string_view bytes);

}  // namespace platform
