#include "platform/Utf8LineReader.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/DiscFile.h"
#include "platform/Error.h"
#include "platform/Utf8.h"

namespace platform {
namespace {

constexpr size_t kBlockSize = 64 * 1024;
constexpr size_t kLongestSequence = 4;

// A line has grown past the reader's limit.
struct LineTooLong {};

// The line rules over any byte source that offers Available(wanted) (refilling until at least
// `wanted` bytes are buffered or the text ends; returns what is buffered), Data() and Consume(n).
//
// A sequence cut short in the middle of the text (E2 82 followed by "A" or by a line end) is not
// "incomplete at the end": its lead byte does not begin a well-formed sequence, so it gives
// U+FFFD and decoding goes on with the next byte, which, being a continuation byte, gives a
// U+FFFD of its own. So E2 82 41 reads as U+FFFD U+FFFD "A". Only a proper prefix of a
// well-formed sequence that the end of the text cuts off is dropped; when nothing else is left
// of the last line, there is no last line.
template <class Source>
bool ReadUtf8Line(Source& source, std::u16string& line, size_t maxLineUnits = SIZE_MAX) {
    line.clear();
    bool readSomething = false;
    for (;;) {
        const size_t available = source.Available(kLongestSequence);
        if (available == 0) {
            return readSomething;
        }
        const uint8_t* bytes = source.Data();
        if (bytes[0] == '\n') {
            source.Consume(1);
            return true;
        }
        if (bytes[0] == '\r') {
            source.Consume(1);
            if (source.Available(1) > 0 && source.Data()[0] == '\n') {
                source.Consume(1);
            }
            return true;
        }
        if (bytes[0] < 0x80) {
            // A run of ASCII up to the next line end or sequence, taken at once.
            size_t run = 1;
            while (run < available && bytes[run] < 0x80 && bytes[run] != '\n' &&
                   bytes[run] != '\r') {
                ++run;
            }
            line.append(bytes, bytes + run);
            source.Consume(run);
            readSomething = true;
            if (line.size() > maxLineUnits) {
                throw LineTooLong{};
            }
            continue;
        }
        const detail::Utf8Step step = detail::DecodeUtf8Step(bytes, available);
        switch (step.kind) {
            case detail::Utf8Step::Kind::CodePoint:
                line.push_back(step.codePoint > 0xFFFF ? u'\uFFFD'
                                                       : static_cast<char16_t>(step.codePoint));
                source.Consume(static_cast<size_t>(step.length));
                break;
            case detail::Utf8Step::Kind::IllFormed:
                line.push_back(u'\uFFFD');
                source.Consume(1);
                break;
            case detail::Utf8Step::Kind::Incomplete:
                // Available() buffered every byte up to the longest sequence, so this is the end.
                source.Consume(available);
                return readSomething;
        }
        readSomething = true;
        if (line.size() > maxLineUnits) {
            throw LineTooLong{};
        }
    }
}

class MemorySource {
public:
    explicit MemorySource(std::string_view bytes)
        : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()) {}
    size_t Available(size_t) const { return size_ - position_; }
    const uint8_t* Data() const { return data_ + position_; }
    void Consume(size_t n) { position_ += n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace

// Adapts the reader's block buffer to ReadUtf8Line.
class Utf8LineReaderSource {
public:
    explicit Utf8LineReaderSource(Utf8LineReader& reader) : reader_(reader) {}
    size_t Available(size_t wanted) {
        while (reader_.filled_ - reader_.position_ < wanted && reader_.FillBuffer()) {
        }
        return reader_.filled_ - reader_.position_;
    }
    const uint8_t* Data() const { return reader_.buffer_.data() + reader_.position_; }
    void Consume(size_t n) { reader_.position_ += n; }

private:
    Utf8LineReader& reader_;
};

Utf8LineReader::Utf8LineReader(const std::filesystem::path& file)
    : file_(file), buffer_(kBlockSize + kLongestSequence) {
#ifdef _WIN32
    stream_ = _wfopen(file.c_str(), L"rbN");  // N: not inherited by the programs started
#else
    stream_ = std::fopen(file.c_str(), "rbe");
#endif
    if (stream_ == nullptr) {
        throw Error("Cannot open file " + file.string() + ": " + std::strerror(errno));
    }
}

Utf8LineReader::Utf8LineReader(const DiscFile& file, Utf8ReadLimits limits)
    : file_(file.Native()),
      stream_(file.NewStream()),
      buffer_(kBlockSize + kLongestSequence),
      limits_(limits) {}

Utf8LineReader::~Utf8LineReader() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
}

bool Utf8LineReader::FillBuffer() {
    if (atEnd_) {
        return false;
    }
    // Keep the unread tail (at most a few bytes of a sequence) in front of the next block.
    const size_t tail = filled_ - position_;
    std::memmove(buffer_.data(), buffer_.data() + position_, tail);
    position_ = 0;
    filled_ = tail;
    const size_t got = std::fread(buffer_.data() + filled_, 1, buffer_.size() - filled_, stream_);
    if (got == 0) {
        if (std::ferror(stream_)) {
            throw Error("Cannot read file " + file_.string() + ": " + std::strerror(errno));
        }
        atEnd_ = true;
        return false;
    }
    filled_ += got;
    bytesRead_ += got;
    if (bytesRead_ > limits_.maxBytes) {
        throw Error("Cannot read file " + file_.string() + ": it is larger than " +
                    std::to_string(limits_.maxBytes) + " bytes.");
    }
    return true;
}

bool Utf8LineReader::ReadLine(std::u16string& line) {
    Utf8LineReaderSource source(*this);
    try {
        return ReadUtf8Line(source, line, limits_.maxLineUnits);
    } catch (const LineTooLong&) {
        line.clear();
        throw Error("Cannot read file " + file_.string() + ": a line is longer than " +
                    std::to_string(limits_.maxLineUnits) + " characters.");
    }
}

std::vector<std::u16string> DecodeUtf8Lines(std::string_view bytes) {
    MemorySource source(bytes);
    std::vector<std::u16string> lines;
    std::u16string line;
    while (ReadUtf8Line(source, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace platform
