#include "search/WideStringMap.h"

#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "platform/DiscFile.h"
#include "platform/LargePages.h"
#include "search/Error.h"

namespace search {

// A whole file read into char16_t storage, its first byte at byte offset 1. In the common layout
// every string of the file then starts on a code-unit boundary: the strings begin at odd file
// offsets (a 17-byte head, then 2-byte type words and 4-byte counts around strings of even
// length), so the values can stay where they were read.
//
// A helper thread reads the file chunk by chunk while the parser works on what has arrived, so
// that parsing costs hardly more than reading. The thread is joined before the storage is handed
// out and whenever this object goes.
class ShiftedFile {
public:
    ShiftedFile() = default;
    ShiftedFile(const ShiftedFile&) = delete;
    ShiftedFile& operator=(const ShiftedFile&) = delete;
    ~ShiftedFile() {
        StopReading();
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }

    bool Open(const platform::DiscFile& file) {
        if (file.Size() <= 0 ||
            static_cast<uint64_t>(file.Size()) >= std::numeric_limits<uint32_t>::max()) {
            return false;
        }
        file_ = file.NewStream();
        std::setvbuf(file_, nullptr, _IONBF, 0);  // read straight into the storage
        size_ = static_cast<size_t>(file.Size());
        storage_.reset(new char16_t[size_ / 2 + 1]);
        platform::AskForLargePages(storage_.get(), (size_ / 2 + 1) * sizeof(char16_t));
        try {
            reader_ = std::thread([this] { ReadAll(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    size_t Size() const { return size_; }
    const unsigned char* Bytes() const {
        return reinterpret_cast<const unsigned char*>(storage_.get()) + 1;
    }
    const char16_t* Units() const { return storage_.get(); }
    std::unique_ptr<char16_t[]> TakeStorage() {
        StopReading();
        return std::move(storage_);
    }

    // Waits until the first `end` bytes are in; false when the file ends or fails sooner.
    bool Ensure(size_t end) { return end <= seen_ || WaitFor(end); }

private:
    static constexpr size_t kChunk = 512 * 1024;

    void ReadAll() {
        char* bytes = reinterpret_cast<char*>(storage_.get()) + 1;
        size_t done = 0;
        while (done < size_ && !stop_.load(std::memory_order_relaxed)) {
            const size_t got = std::fread(bytes + done, 1, std::min(kChunk, size_ - done), file_);
            done += got;
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = done;
            finished_ = got == 0 || done == size_;
            arrived_.notify_one();
            if (finished_) {
                return;
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        arrived_.notify_one();
    }

    bool WaitFor(size_t end) {
        if (end > size_) {
            return false;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [&] { return done_ >= end || finished_; });
        seen_ = done_;
        return done_ >= end;
    }

    void StopReading() {
        if (reader_.joinable()) {
            stop_.store(true, std::memory_order_relaxed);
            reader_.join();
        }
    }

    std::FILE* file_ = nullptr;
    size_t size_ = 0;
    std::unique_ptr<char16_t[]> storage_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    size_t done_ = 0;        // bytes read so far, guarded by mutex_
    bool finished_ = false;  // no more bytes will come, guarded by mutex_
    size_t seen_ = 0;        // the parser's copy of done_
};

namespace {

constexpr int32_t kMapLevelVersion = 1;
constexpr uint16_t kWideStringType = 15;

int32_t Int32At(const unsigned char* bytes) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

// A wide-string atom whose head is exactly as our writer makes it: type word 15, then an even,
// non-negative byte count. offset moves past it; start is the file offset of its first unit.
inline bool ReadWideStringAtom(ShiftedFile& file, size_t& offset, size_t& start, size_t& units) {
    if (!file.Ensure(offset + 6)) {
        return false;
    }
    const unsigned char* head = file.Bytes() + offset;
    const int32_t byteCount = Int32At(head + 2);
    if (head[0] != kWideStringType || head[1] != 0 || byteCount < 0 || byteCount % 2 != 0) {
        return false;
    }
    start = offset + 6;
    units = static_cast<size_t>(byteCount) / 2;
    offset = start + static_cast<size_t>(byteCount);
    return file.Ensure(offset);
}

// Whether the file's root record names the class DMap. Read before the direct reader reserves
// room for the whole file, so that a file of another class costs nothing on its way to the
// generic reader's refusal.
bool RootIsDMap(const platform::DiscFile& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file.NewStream(), &std::fclose);
    unsigned char head[5] = {};
    return std::fread(head, 1, sizeof head, stream.get()) == sizeof head && head[0] == 4 &&
           std::memcmp(head + 1, "DMap", 4) == 0;
}

}  // namespace

bool WideStringMap::TakeCommonLayout(ShiftedFile& file) {
    // The values are used as they lie in the file: UTF-16LE.
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    constexpr size_t kHeadSize = 1 + 4 + 4 + 4 + 4;
    if (!file.Ensure(kHeadSize)) {
        return false;
    }
    const unsigned char* head = file.Bytes();
    const int32_t count = Int32At(head + 13);
    if (head[0] != 4 || std::memcmp(head + 1, "DMap", 4) != 0 ||
        Int32At(head + 5) != kMapLevelVersion || Int32At(head + 9) != kMapLevelVersion ||
        count <= 0) {
        return false;
    }
    // Each entry takes at least 12 bytes, and the keys at most the rest of the file: bounds
    // that a damaged count cannot push further. Space reserved but not written costs nothing.
    const size_t rest = file.Size() - kHeadSize;
    const size_t entries = std::min(static_cast<size_t>(count), rest / 12);
    KeyBlock keys;
    keys.Reserve(entries, rest / 2);
    std::vector<ValueSpan> values;
    values.reserve(entries);
    const char16_t* units = file.Units();
    size_t offset = kHeadSize;
    std::u16string_view previous;
    for (int32_t i = 0; i < count; ++i) {
        size_t keyStart = 0;
        size_t keyUnits = 0;
        size_t start = 0;
        size_t length = 0;
        if (!ReadWideStringAtom(file, offset, keyStart, keyUnits) ||
            !ReadWideStringAtom(file, offset, start, length)) {
            return false;
        }
        // File offset o (odd here) lies at storage unit (o + 1) / 2.
        const std::u16string_view key(units + (keyStart + 1) / 2, keyUnits);
        // Strictly ascending keys make the stream's map the map itself: nothing repeated,
        // nothing to reorder.
        if (i > 0 && !(previous < key)) {
            return false;
        }
        previous = key;
        keys.Append(key);
        values.push_back({static_cast<uint32_t>((start + 1) / 2), static_cast<uint32_t>(length)});
    }
    keys_ = std::move(keys);
    storage_ = file.TakeStorage();
    values_ = std::move(values);
    readDirectly_ = true;
    return true;
}

WideStringMap WideStringMap::ReadFile(const std::filesystem::path& file) {
    return ReadFile(platform::OpenRegularFile(file));
}

WideStringMap WideStringMap::ReadFile(const platform::DiscFile& file) {
    {
        ShiftedFile reader;
        WideStringMap direct;
        if (RootIsDMap(file) && reader.Open(file) && direct.TakeCommonLayout(reader)) {
            return direct;
        }
    }
    persist::TFileStream stream(file.NewStream(), file.Native(), file.Size());
    std::unique_ptr<persist::TObject> object =
        persist::ReadObjectFromStream(stream, {}, persist::DMap::Class());
    const auto* map = dynamic_cast<const persist::DMap*>(object.get());
    if (map == nullptr) {
        throw persist::Exception("The file does not hold a DMap: " + file.Native().string());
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
    result.values_.reserve(map.Size());
    size_t next = 0;
    for (persist::DIterator it = map.Start(); !it.AtEnd(); it.Advance()) {
        const std::u16string& value = it.Value().AsWideString();
        result.keys_.Append(it.Key().AsWideString());
        std::copy(value.begin(), value.end(), result.storage_.get() + next);
        result.values_.push_back(
            {static_cast<uint32_t>(next), static_cast<uint32_t>(value.size())});
        next += value.size();
    }
    return result;
}

}  // namespace search
