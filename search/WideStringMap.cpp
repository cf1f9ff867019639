#include "search/WideStringMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "persist/Containers.h"
#include "persist/Exception.h"
#include "persist/ObjStream.h"

namespace search {

namespace {

constexpr int32_t kMapLevelVersion = 1;
constexpr uint16_t kWideStringType = 15;

// A whole file in char16_t storage, its first byte at byte offset 1. In the common layout every
// string of the file then starts on a code-unit boundary: the strings begin at odd file offsets
// (a 17-byte head, then 2-byte type words and 4-byte counts around strings of even length).
struct ShiftedFile {
    std::unique_ptr<char16_t[]> storage;
    size_t byteCount = 0;
};

bool ReadShiftedFile(const std::filesystem::path& file, ShiftedFile& out) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<uint64_t>(info.st_size) < std::numeric_limits<uint32_t>::max()) {
        const size_t size = static_cast<size_t>(info.st_size);
        out.storage.reset(new char16_t[size / 2 + 1]);
        char* bytes = reinterpret_cast<char*>(out.storage.get()) + 1;
        size_t done = 0;
        while (done < size) {
            const ssize_t got = ::read(fd, bytes + done, size - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += static_cast<size_t>(got);
        }
        out.byteCount = done;
        ok = done == size;
    }
    ::close(fd);
    return ok;
}

// Little-endian reads over the file's bytes with a bounds check.
class ByteCursor {
public:
    ByteCursor(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t Offset() const { return offset_; }
    size_t Left() const { return size_ - offset_; }
    bool Skip(size_t n) {
        if (Left() < n) {
            return false;
        }
        offset_ += n;
        return true;
    }
    bool ReadUInt8(uint8_t& value) {
        if (Left() < 1) {
            return false;
        }
        value = bytes_[offset_++];
        return true;
    }
    bool ReadUInt16(uint16_t& value) {
        if (Left() < 2) {
            return false;
        }
        value = static_cast<uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
        offset_ += 2;
        return true;
    }
    bool ReadInt32(int32_t& value) {
        if (Left() < 4) {
            return false;
        }
        uint32_t u = 0;
        for (int i = 3; i >= 0; --i) {
            u = (u << 8) | bytes_[offset_ + static_cast<size_t>(i)];
        }
        value = static_cast<int32_t>(u);
        offset_ += 4;
        return true;
    }
    bool Matches(std::string_view text) {
        if (Left() < text.size() || std::memcmp(bytes_ + offset_, text.data(), text.size()) != 0) {
            return false;
        }
        offset_ += text.size();
        return true;
    }

private:
    const unsigned char* bytes_;
    size_t size_;
    size_t offset_ = 0;
};

// One wide-string atom whose type word and byte count are exactly as our writer makes them.
// start is the file offset of its first code unit.
bool ReadWideStringAtom(ByteCursor& cursor, size_t& start, size_t& units) {
    uint16_t type = 0;
    int32_t byteCount = 0;
    if (!cursor.ReadUInt16(type) || type != kWideStringType || !cursor.ReadInt32(byteCount) ||
        byteCount < 0 || byteCount % 2 != 0) {
        return false;
    }
    start = cursor.Offset();
    units = static_cast<size_t>(byteCount) / 2;
    return cursor.Skip(static_cast<size_t>(byteCount));
}

}  // namespace

bool WideStringMap::TakeCommonLayout(std::unique_ptr<char16_t[]> storage, size_t byteCount) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(storage.get()) + 1;
    ByteCursor cursor(bytes, byteCount);
    uint8_t nameLength = 0;
    int32_t mapVersion = 0;
    int32_t internalMapVersion = 0;
    int32_t count = 0;
    if (!cursor.ReadUInt8(nameLength) || nameLength != 4 || !cursor.Matches("DMap") ||
        !cursor.ReadInt32(mapVersion) || mapVersion != kMapLevelVersion ||
        !cursor.ReadInt32(internalMapVersion) || internalMapVersion != kMapLevelVersion ||
        !cursor.ReadInt32(count) || count <= 0) {
        return false;
    }
    // Each entry takes at least 12 bytes, which bounds what a damaged count can reserve.
    const size_t entries = std::min(static_cast<size_t>(count), cursor.Left() / 12);
    KeyBlock keys;
    keys.Reserve(entries, cursor.Left() / 2);
    std::vector<uint32_t> valueStart;
    std::vector<uint32_t> valueLength;
    valueStart.reserve(entries);
    valueLength.reserve(entries);
    const char16_t* units = storage.get();
    for (int32_t i = 0; i < count; ++i) {
        size_t keyStart = 0;
        size_t keyUnits = 0;
        size_t start = 0;
        size_t length = 0;
        if (!ReadWideStringAtom(cursor, keyStart, keyUnits) ||
            !ReadWideStringAtom(cursor, start, length)) {
            return false;
        }
        // File offset o lies at storage unit (o + 1) / 2; strings start at odd offsets here.
        if (keyStart % 2 != 1 || start % 2 != 1) {
            return false;
        }
        const std::u16string_view key(units + (keyStart + 1) / 2, keyUnits);
        // Strictly ascending keys make the stream's map the map itself: nothing repeated,
        // nothing to reorder.
        if (i > 0 && !(keys.Key(keys.Size() - 1) < key)) {
            return false;
        }
        keys.Append(key);
        valueStart.push_back(static_cast<uint32_t>((start + 1) / 2));
        valueLength.push_back(static_cast<uint32_t>(length));
    }
    keys_ = std::move(keys);
    storage_ = std::move(storage);
    valueStart_ = std::move(valueStart);
    valueLength_ = std::move(valueLength);
    readDirectly_ = true;
    return true;
}

WideStringMap WideStringMap::ReadFile(const std::filesystem::path& file) {
    ShiftedFile shifted;
    if (ReadShiftedFile(file, shifted)) {
        WideStringMap direct;
        if (direct.TakeCommonLayout(std::move(shifted.storage), shifted.byteCount)) {
            return direct;
        }
    }
    shifted.storage.reset();
    std::unique_ptr<persist::TObject> object = persist::ReadObjectFromFile(file);
    const auto* map = dynamic_cast<const persist::DMap*>(object.get());
    if (map == nullptr) {
        throw persist::Exception("The file does not hold a DMap: " + file.string());
    }
    return FromMap(*map);
}

WideStringMap WideStringMap::FromMap(const persist::DMap& map) {
    size_t valueUnits = 0;
    size_t keyUnits = 0;
    for (persist::DIterator it = map.Start(); !it.AtEnd(); it.Advance()) {
        keyUnits += it.Key().AsWideString().size();
        valueUnits += it.Value().AsWideString().size();
    }
    if (valueUnits > std::numeric_limits<uint32_t>::max()) {
        throw persist::Exception("The map is too large");
    }
    WideStringMap result;
    result.keys_.Reserve(map.Size(), keyUnits);
    result.storage_.reset(new char16_t[valueUnits + 1]);
    result.valueStart_.reserve(map.Size());
    result.valueLength_.reserve(map.Size());
    size_t next = 0;
    for (persist::DIterator it = map.Start(); !it.AtEnd(); it.Advance()) {
        const std::u16string& value = it.Value().AsWideString();
        result.keys_.Append(it.Key().AsWideString());
        std::copy(value.begin(), value.end(), result.storage_.get() + next);
        result.valueStart_.push_back(static_cast<uint32_t>(next));
        result.valueLength_.push_back(static_cast<uint32_t>(value.size()));
        next += value.size();
    }
    return result;
}

}  // namespace search
