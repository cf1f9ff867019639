#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "persist/Atom.h"
#include "persist/BufferedInputStream.h"
#include "persist/Object.h"
#include "persist/StreamAdapter.h"

namespace persist {

class TObjStream;

enum class TObjStreamOption : uint8_t { TrackIdentity = 1 };
inline constexpr TObjStreamOption TrackIdentity = TObjStreamOption::TrackIdentity;

// A set of TObjStreamOption, held in one byte; empty by default.
class TObjStreamOptions {
public:
    constexpr TObjStreamOptions() = default;
    constexpr TObjStreamOptions(TObjStreamOption option)  // NOLINT: a set of one
        : bits_(static_cast<uint8_t>(option)) {}
    constexpr bool Has(TObjStreamOption option) const {
        return (bits_ & static_cast<uint8_t>(option)) != 0;
    }
    constexpr uint8_t Bits() const { return bits_; }
    friend constexpr TObjStreamOptions operator|(TObjStreamOptions a, TObjStreamOptions b) {
        TObjStreamOptions result;
        result.bits_ = static_cast<uint8_t>(a.bits_ | b.bits_);
        return result;
    }

private:
    uint8_t bits_ = 0;
};

// Writes (writing = true) or reads the fields one class level contributes. Clearing
// `continueWalk` ends the walk over further ancestor levels.
using TransferProc = void (*)(TObject& object, TObjStream& stream, bool writing, int32_t version,
                              bool& continueWalk);

struct TStreamRegistration {
    const TClass* classType;
    TransferProc transfer;  // may be null
    int32_t version;
};

// The deepest nesting of object references a stream may hold (objects inside objects).
inline constexpr int kMaxObjectNesting = 1024;
// The identity written for "no object" when identities are tracked.
inline constexpr int32_t kNoObjectIdentity = 2147483647;

// The object stream: one object, serialised class level by class level.
//
// Ownership on reading: ReadObject() hands the caller a new object that owns (TObject::Adopt)
// every further object created while it was read, so object atoms inside it stay valid as long
// as it lives and nothing leaks. ReadReference() is the nested form for transfer procedures:
// it returns a non-owning pointer, also to an object seen earlier (TrackIdentity).
class TObjStream : public TStreamAdapter {
public:
    TObjStream(TStream* inner, bool ownsInner, TObjStreamOptions options = {});
    ~TObjStream() override;

    TObjStreamOptions Options() const { return options_; }

    // Class registry, process-wide. Register before any stream is read.
    static void RegisterStreamable(const TClass& classType, TransferProc transfer, int32_t version);
    // First registration of exactly that class, or nullptr.
    static const TStreamRegistration* FindRegistration(const TClass& classType);

    // Values: `target` is where a read stores the value, typed by the code: 0 int32_t,
    // 1 bool, 2 uint8_t, 3 ExtendedBytes, 4 a 256-byte short-string buffer, 6
    // std::unique_ptr<char[]> (a new zero-terminated string), 7 TObject* (ReadReference),
    // 9 char16_t, 11 std::string, 12 int64_t, 15 std::u16string, -2/-3 4/8 raw bytes (also
    // the source when writing). Writing otherwise takes the data from `value`.
    virtual void TransferValues(const std::vector<Atom>& values, const std::vector<void*>& targets,
                                bool writing);
    virtual void TransferValuesAs(const std::vector<Atom>& values,
                                  const std::vector<void*>& targets,
                                  const std::vector<int>& typeCodes, bool writing);
    // Arrays: `arrays[i]` is the first element of a C array of counts[i] elements of the
    // value's kind (7: TObject*, 11: std::string, 4: 256-byte slots, 3: 10-byte slots).
    virtual void TransferArrayValues(const std::vector<Atom>& values,
                                     const std::vector<void*>& arrays,
                                     const std::vector<int32_t>& counts, bool writing);
    virtual void TransferArrayValuesAs(const std::vector<Atom>& values,
                                       const std::vector<void*>& arrays,
                                       const std::vector<int>& typeCodes,
                                       const std::vector<int32_t>& counts, bool writing);
    virtual void TransferBlocks(const std::vector<void*>& blocks, const std::vector<int64_t>& sizes,
                                bool writing);
    virtual void WriteObject(const TObject* object);
    virtual std::unique_ptr<TObject> ReadObject();
    // Writes the class name, the own level through `transfer` with `version` (no version
    // word), then the registered ancestor levels. ReadObjectWith reads that back into
    // `object`: it checks the class name, runs `transfer` for the own level, then reads the
    // ancestor levels, storing each version read into `version`.
    virtual void WriteObjectWith(const TObject* object, TransferProc transfer, int32_t version);
    virtual void ReadObjectWith(TObject& object, TransferProc transfer, int32_t& version);
    virtual void ClearIdentities();
    // The outermost object must be of this class or derive from it: a record of another class
    // is refused as soon as its name is read, before any of its content.
    void RequireRootClass(const TClass& rootClass) { rootClass_ = &rootClass; }

    void TransferAtom(Atom& atom, bool writing);
    // The writing half of TransferAtom, for atoms held by const containers.
    void WriteAtom(const Atom& atom);
    void TransferValue(const Atom& value, void* target, bool writing, int typeCode);
    // Exactly `count` bytes, or TObjStreamException.
    void ReadFixed(void* buffer, int64_t count);
    // An object reference inside a read; the object belongs to the outermost object being
    // read (or, read outside any object, to this stream).
    TObject* ReadReference();

    // Little-endian int32 through ReadFixed / Write.
    int32_t ReadInt32();
    void WriteInt32(int32_t value);
    // A count read with the plain read (fixed-read error when the stream ends inside it),
    // checked against what the stream can still deliver at `minBytesPerItem` per item.
    int32_t ReadCount(int64_t minBytesPerItem);
    // Fails with the fixed-read error unless the stream can still deliver `count` bytes.
    void RequireAvailable(int64_t count) const;

private:
    TObject* ReadObjectRecord();
    // Identity and class name of the next record: the registration of a full record, or
    // nullptr with `known` set to the object meant (nil or one seen before).
    const TStreamRegistration* ReadRecordHead(TObject*& known);
    void ReadPlainAtom(Atom& atom, int16_t word);
    void WriteBytes(const void* data, int64_t count);
    void WriteClassName(const TClass& classType);
    std::string ReadClassName();
    void WriteAncestorLevels(const TObject& object, const TClass* from, bool continueWalk);
    void ReadAncestorLevels(TObject& object, const TClass* from, bool continueWalk,
                            int32_t* version);
    void WriteValue(const Atom& value, const void* source, int typeCode);
    void ReadValue(void* target, int typeCode);
    void TransferArray(const Atom& value, void* array, int typeCode, int32_t count, bool writing);
    int64_t ReadSome(void* buffer, int64_t count) {
        return buffered_ != nullptr ? buffered_->ReadBuffered(buffer, count) : Read(buffer, count);
    }
    int32_t ReadByteCount();

    TObjStreamOptions options_;
    TBufferedInputStream* buffered_;  // the inner stream when it is one: the fast read path
    std::unique_ptr<std::vector<TObject*>> identities_;
    std::unique_ptr<std::unordered_map<const TObject*, int32_t>> writtenIndex_;
    std::vector<std::unique_ptr<TObject>> created_;  // new objects of the reads in progress
    int depth_ = 0;
    const TClass* rootClass_ = nullptr;
};

// Registers the container classes (once per process; later calls do nothing).
void RegisterContainerClasses();

// Reads one object from a file through a 4096-byte buffered stream. The caller owns it.
std::unique_ptr<TObject> ReadObjectFromFile(const std::filesystem::path& file,
                                            TObjStreamOptions options = {});
// The same from the current position of `stream`, which is not destroyed.
std::unique_ptr<TObject> ReadObjectFromStream(TStream& stream, TObjStreamOptions options = {});
// The same, refusing a root object of another class than `rootClass` (or one derived from it)
// before its content is read. The nil reference still gives nullptr.
std::unique_ptr<TObject> ReadObjectFromStream(TStream& stream, TObjStreamOptions options,
                                              const TClass& rootClass);

void WriteObjectToFile(const std::filesystem::path& file, const TObject* object,
                       TObjStreamOptions options = {});
std::string WriteObjectToBytes(const TObject* object, TObjStreamOptions options = {});

}  // namespace persist
