// The object stream's records: the registry of classes, objects class level by class level,
// their identities, and the atoms that containers are made of. The transfers of values, arrays
// and blocks are in ObjStreamValues.cpp.
#include "persist/ObjStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "persist/Error.h"
#include "persist/ObjStreamRefusals.h"

namespace persist {

using detail::OddByteCount;
using detail::Unstreamable;
using detail::WriteRefusal;

namespace {

// Shared by reads that came up short and by counts refused before the read, so callers see the
// same text for both.
const char kFixedReadFailed[] = "Fixed read failed -- incorrect number of bytes read.";

// The static local is built on first use, so classes may register from other files' static
// initializers in whatever order those run. Lookups hand out pointers into this vector; a later
// registration may reallocate it and leave them dangling, so register classes before streaming
// starts.
std::vector<TStreamRegistration>& Registry() {
    static std::vector<TStreamRegistration> registry;
    return registry;
}

// Exact, case-sensitive match on the name read from a stream. The scan returns the first hit, so
// of two registrations with one name the earlier counts.
const TStreamRegistration* FindRegistrationByName(std::string_view name) {
    for (const TStreamRegistration& r : Registry()) {
        if (r.classType->Name() == name) {
            return &r;
        }
    }
    return nullptr;
}

[[noreturn, gnu::noinline]] void TooDeep() {
    throw TObjStreamException("Objects nested too deeply (more than " +
                              std::to_string(kMaxObjectNesting) + " levels).");
}

// Counts the nesting of objects inside objects while a stream walks them.
class NestingGuard {
public:
    // The check comes before the increment: when the constructor throws, the destructor does not
    // run, and depth_ must not have been raised. With a limit of N, depths 0 to N-1 may enter.
    explicit NestingGuard(int& depth) : depth_(depth) {
        if (depth_ >= kMaxObjectNesting) {
            TooDeep();
        }
        ++depth_;
    }
    ~NestingGuard() { --depth_; }
    // A copied guard would lower the depth twice for one increment.
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

// buffered_ stays null when the inner stream is of another class; RequireAvailable then goes by
// Remaining() alone.
TObjStream::TObjStream(TStream* inner, bool ownsInner, TObjStreamOptions options)
    : TStreamAdapter(inner, ownsInner),
      options_(options),
      buffered_(dynamic_cast<TBufferedInputStream*>(inner)) {
    // The tables mirror each other: identities_ turns a number into an object for reading,
    // writtenIndex_ an object into its number for writing. Both exist only with TrackIdentity, so
    // a test of identities_ elsewhere doubles as a test of that option.
    if (options_.Has(TrackIdentity)) {
        identities_ = std::make_unique<std::vector<TObject*>>();
        writtenIndex_ = std::make_unique<std::unordered_map<const TObject*, int32_t>>();
    }
}

TObjStream::~TObjStream() {
    // The identity table refers to objects; drop it before any object goes.
    identities_.reset();
}

// --- registry -------------------------------------------------------------------------

void TObjStream::RegisterStreamable(const TClass& classType, TransferProc transfer,
                                    int32_t version) {
    // Only the address of the class is kept, so the TClass must outlive the registry. Registering
    // a class again does not replace its entry, because lookups stop at the first match.
    Registry().push_back(TStreamRegistration{&classType, transfer, version});
}

// Compares by address, unlike the lookup by name, so it needs the very TClass object that was
// registered.
const TStreamRegistration* TObjStream::FindRegistration(const TClass& classType) {
    for (const TStreamRegistration& r : Registry()) {
        if (r.classType == &classType) {
            return &r;
        }
    }
    return nullptr;
}

// --- raw reads and writes -------------------------------------------------------------

void TObjStream::ReadFixed(void* buffer, int64_t count) {
    // A zero or negative count reads nothing and is no error; the string readers rely on this when
    // the stored length is negative.
    if (count <= 0) {
        return;
    }
    if (ReadSome(buffer, count) != count) {
        throw TObjStreamException(kFixedReadFailed);
    }
}

// Called before memory is set aside for a payload, so a damaged length is refused instead of
// causing a huge allocation. Bytes already in the read-ahead buffer answer the question without
// asking the source.
void TObjStream::RequireAvailable(int64_t count) const {
    if (buffered_ != nullptr && count <= buffered_->BufferedLeft()) {
        return;  // already read ahead
    }
    if (count > Remaining()) {
        throw TObjStreamException(kFixedReadFailed);
    }
}

// The bytes are copied as they lie in memory, as WriteInt32 does, so the stream has the byte order
// of the machine.
int32_t TObjStream::ReadInt32() {
    int32_t value;
    ReadFixed(&value, sizeof value);
    return value;
}

// Reads an item count and refuses one the rest of the stream cannot hold: 1000 items of at least 4
// bytes need 4000 bytes left. Zero and negative counts are returned as read, for the caller to
// handle.
int32_t TObjStream::ReadCount(int64_t minBytesPerItem) {
    int32_t count;
    if (ReadSome(&count, sizeof count) != sizeof count) {
        throw TObjStreamException(kFixedReadFailed);
    }
    if (count > 0) {
        // Widened before multiplying: 2,000,000,000 items of 2 bytes would overflow 32 bits.
        RequireAvailable(static_cast<int64_t>(count) * minBytesPerItem);
    }
    return count;
}

// The int32 length of a string payload; the bytes must still be there.
int32_t TObjStream::ReadByteCount() {
    // A negative length passes through unchanged; callers clamp it to zero when sizing their
    // string.
    const int32_t count = ReadInt32();
    if (count > 0) {
        RequireAvailable(count);
    }
    return count;
}

void TObjStream::WriteBytes(const void* data, int64_t count) {
    if (count > 0 && Write(data, count) != count) {
        throw TObjStreamException("Write failed -- incorrect number of bytes written.");
    }
}

void TObjStream::WriteInt32(int32_t value) {
    WriteBytes(&value, sizeof value);
}

// --- objects --------------------------------------------------------------------------

void TObjStream::WriteClassName(const TClass& classType) {
    const std::string& name = classType.Name();
    // The length goes out as one byte, hence the limit of 255. An empty name is refused because a
    // zero length byte reads back as a null object.
    if (name.empty() || name.size() > 255) {
        throw TObjStreamException("Class name cannot be streamed (" + name + ").");
    }
    const auto length = static_cast<uint8_t>(name.size());
    WriteBytes(&length, 1);
    WriteBytes(name.data(), length);
}

std::string TObjStream::ReadClassName() {
    uint8_t length = 0;
    ReadFixed(&length, 1);
    std::string name(length, '\0');
    ReadFixed(name.data(), length);
    return name;
}

// Writes from the derived class towards the root. An unregistered level leaves no trace in the
// stream: for C, its parent B (unregistered) and B's parent A, the stream holds C's version and
// data, then A's. Reader and writer must therefore have the same levels registered. A transfer
// ends the walk by clearing continueWalk.
void TObjStream::WriteAncestorLevels(const TObject& object, const TClass* from, bool continueWalk) {
    for (const TClass* c = from; c != nullptr && continueWalk; c = c->Parent()) {
        const TStreamRegistration* r = FindRegistration(*c);
        if (r == nullptr) {
            continue;
        }
        WriteInt32(r->version);
        continueWalk = true;
        if (r->transfer != nullptr) {
            r->transfer(const_cast<TObject&>(object), *this, true, r->version, continueWalk);
        }
    }
}

// Mirrors WriteAncestorLevels. Each level read overwrites *version, so a caller that passes it
// ends up with the version of the last registered level walked, or with its own value if there was
// none.
void TObjStream::ReadAncestorLevels(TObject& object, const TClass* from, bool continueWalk,
                                    int32_t* version) {
    for (const TClass* c = from; c != nullptr && continueWalk; c = c->Parent()) {
        const TStreamRegistration* r = FindRegistration(*c);
        if (r == nullptr) {
            continue;
        }
        // Read even when the level has no transfer, because the writer stores a version for each
        // registered level it visits.
        const int32_t levelVersion = ReadInt32();
        if (version != nullptr) {
            *version = levelVersion;
        }
        if (r->transfer != nullptr) {
            r->transfer(object, *this, false, levelVersion, continueWalk);
        }
    }
}

// Writes a null marker, the number of an object already written, or a full record. Without
// TrackIdentity a shared object is written once per reference, and a cycle runs on until
// NestingGuard throws.
void TObjStream::WriteObject(const TObject* object) {
    if (object == nullptr) {
        if (options_.Has(TrackIdentity)) {
            WriteInt32(kNoObjectIdentity);
        } else {
            const uint8_t nil = 0;
            WriteBytes(&nil, 1);
        }
        return;
    }
    NestingGuard nesting(depth_);
    if (options_.Has(TrackIdentity)) {
        const auto seen = writtenIndex_->find(object);
        if (seen != writtenIndex_->end()) {
            WriteInt32(seen->second);
            return;
        }
        // -1 announces a new record. The object gets its number before its contents are written,
        // so a reference back to it from inside becomes that number instead of endless recursion.
        // Numbers follow the order in which records begin: the outermost object is 0, the first
        // new one inside it 1.
        WriteInt32(-1);
        writtenIndex_->emplace(object, static_cast<int32_t>(identities_->size()));
        identities_->push_back(const_cast<TObject*>(object));
    }
    const TClass& own = object->ClassType();
    const TStreamRegistration* r = FindRegistration(own);
    if (r == nullptr) {
        throw TObjStreamException("Trying to write unregistered class (" + own.Name() + ").");
    }
    WriteClassName(own);
    WriteAncestorLevels(*object, &own, true);
}

// Reads up to and including the class name. A null result means no contents follow, and `known` is
// then the answer: an earlier object, or nullptr for a null reference. Otherwise the caller must
// read the contents next.
const TStreamRegistration* TObjStream::ReadRecordHead(TObject*& known) {
    known = nullptr;
    if (options_.Has(TrackIdentity)) {
        const int32_t identity = ReadInt32();
        if (identity == kNoObjectIdentity) {
            return nullptr;
        }
        // With three objects known, 0 to 2 refer back to them; -1 or another number outside that
        // range goes on to the class name. The object referred to may still be half read when the
        // reference comes from inside it.
        if (identity >= 0 && static_cast<size_t>(identity) < identities_->size()) {
            known = (*identities_)[static_cast<size_t>(identity)];
            return nullptr;
        }
    }
    uint8_t length = 0;
    ReadFixed(&length, 1);
    if (length == 0) {
        return nullptr;
    }
    std::string name(length, '\0');
    ReadFixed(name.data(), length);
    const TStreamRegistration* r = FindRegistrationByName(name);
    if (r == nullptr) {
        throw Exception("Cannot read - unregistered class (" + name + ").");
    }
    // ReadObjectRecord raises the depth only after this head is read, so depth 0 means the
    // outermost object. Nested objects may be of other classes.
    if (depth_ == 0 && rootClass_ != nullptr && !r->classType->InheritsFrom(*rootClass_)) {
        throw TObjStreamException("The stream holds a " + name + ", not a " + rootClass_->Name() +
                                  ".");
    }
    if (!r->classType->CanCreate()) {
        throw TObjStreamException("Cannot create an instance of class (" + name + ").");
    }
    return r;
}

TObject* TObjStream::ReadObjectRecord() {
    TObject* known;
    const TStreamRegistration* r = ReadRecordHead(known);
    if (r == nullptr) {
        return known;
    }
    NestingGuard nesting(depth_);
    // created_ owns the object while it is read. The raw pointer stays good when the vector grows,
    // since only the unique_ptrs move.
    created_.push_back(r->classType->CreateBlank());
    TObject* object = created_.back().get();
    // Entered before the contents are read, in step with WriteObject; otherwise nested objects
    // would take this object's number and later references would hit the wrong one.
    if (options_.Has(TrackIdentity)) {
        identities_->push_back(object);
    }
    // The object's own level is read here with the registration already found, and the parents'
    // levels follow. Together they consume what WriteAncestorLevels wrote starting from the own
    // class.
    const int32_t version = ReadInt32();
    bool continueWalk = true;
    if (r->transfer != nullptr) {
        r->transfer(*object, *this, false, version, continueWalk);
    }
    ReadAncestorLevels(*object, r->classType->Parent(), continueWalk, nullptr);
    return object;
}

std::unique_ptr<TObject> TObjStream::ReadObject() {
    // The marks separate this call's objects from those left by earlier reads, so a failure rolls
    // back only its own.
    const size_t createdMark = created_.size();
    const size_t identityMark = identities_ ? identities_->size() : 0;
    TObject* object = nullptr;
    try {
        object = ReadObjectRecord();
    } catch (...) {
        // Nothing of a failed read survives, and nothing refers to it.
        if (identities_) {
            identities_->resize(identityMark);
        }
        created_.resize(createdMark);
        throw;
    }
    if (object == nullptr) {
        return nullptr;
    }
    // The outermost object is the first one this call creates. If the stream gave only a number,
    // the object was made earlier and its ownership is not available here.
    if (created_.size() == createdMark || created_[createdMark].get() != object) {
        throw TObjStreamException("Object read earlier cannot be handed out again.");
    }
    // The result takes over the objects read inside it: with mark 0 and three objects created,
    // entry 0 is the result and entries 1 and 2 are adopted. identities_ keeps plain pointers to
    // them all, so they must stay alive while later reads on this stream may refer back to them.
    std::unique_ptr<TObject> result = std::move(created_[createdMark]);
    std::vector<std::unique_ptr<TObject>> inner;
    inner.reserve(created_.size() - createdMark - 1);
    for (size_t i = createdMark + 1; i < created_.size(); ++i) {
        inner.push_back(std::move(created_[i]));
    }
    created_.resize(createdMark);
    result->Adopt(std::move(inner));
    return result;
}

// The pointer does not carry ownership: a new object stays in created_ until the enclosing
// ReadObject hands it on with its result.
TObject* TObjStream::ReadReference() {
    return ReadObjectRecord();
}

// The given transfer stands in for the registered one at the object's own level. Neither an
// identity nor that level's version is written for the object, so it must be read back with
// ReadObjectWith, whose caller has to know the version.
void TObjStream::WriteObjectWith(const TObject* object, TransferProc transfer, int32_t version) {
    if (object == nullptr) {
        WriteObject(nullptr);
        return;
    }
    NestingGuard nesting(depth_);
    const TClass& own = object->ClassType();
    WriteClassName(own);
    bool continueWalk = true;
    if (transfer != nullptr) {
        transfer(const_cast<TObject&>(*object), *this, true, version, continueWalk);
    }
    WriteAncestorLevels(*object, own.Parent(), continueWalk);
}

// Fills an object the caller already has, so its class must be the one named in the stream.
// `version` goes in as what the transfer is told, and may come back changed by the ancestor
// levels.
void TObjStream::ReadObjectWith(TObject& object, TransferProc transfer, int32_t& version) {
    NestingGuard nesting(depth_);
    const TClass& own = object.ClassType();
    const std::string name = ReadClassName();
    if (name != own.Name()) {
        throw TObjStreamException("Class name differs from expected (" + name + ").");
    }
    bool continueWalk = true;
    if (transfer != nullptr) {
        transfer(object, *this, false, version, continueWalk);
    }
    ReadAncestorLevels(object, own.Parent(), continueWalk, &version);
}

// Numbering starts again at 0. Reader and writer must clear at the same point of the stream, or
// the numbers will mean different objects.
void TObjStream::ClearIdentities() {
    if (identities_) {
        identities_->clear();
        writtenIndex_->clear();
    }
}

// --- atoms ----------------------------------------------------------------------------

void TObjStream::WriteAtom(const Atom& atom) {
    // The one-byte type code takes two bytes in the stream, the high one zero.
    const uint16_t word = atom.Type();
    WriteBytes(&word, sizeof word);
    if (word == AtomType::kObject) {
        WriteObject(atom.AsObject());  // nests: stays out of WriteValue's large frame
    } else {
        WriteValue(atom, nullptr, atom.Type());
    }
}

void TObjStream::TransferAtom(Atom& atom, bool writing) {
    if (writing) {
        WriteAtom(atom);
        return;
    }
    // If the read fails before a value is stored, the atom is integer 0 and not its former value.
    atom = Atom();
    int16_t word;
    if (ReadSome(&word, sizeof word) != sizeof word) {
        throw TObjStreamException(kFixedReadFailed);
    }
    // Objects nest: keep this frame small and read the other kinds elsewhere.
    if (word == AtomType::kWideString) {
        // The stored length counts bytes, not code units: 10 bytes make a text of 5 units. A
        // negative length gives an empty text.
        const int32_t count = ReadByteCount();
        if (count > 0 && count % 2 != 0) {
            OddByteCount(count);
        }
        // Read straight into the atom's own string.
        std::u16string& text = atom.ResetToWideString(static_cast<size_t>(std::max(count, 0)) / 2);
        ReadFixed(text.data(), count);
    } else if (word == AtomType::kObject) {
        // The atom only refers to the object; it does not own it.
        atom = Atom::Object(ReadReference());
    } else {
        ReadPlainAtom(atom, word);
    }
}

// Expects that TransferAtom has already dealt with wide strings and objects. The switch takes the
// whole word and `type` only its low byte, so 0x0100 is not read as an integer: it reaches the
// default, which makes an empty atom of type 0 and reads no payload.
void TObjStream::ReadPlainAtom(Atom& atom, int16_t word) {
    const auto type = static_cast<uint8_t>(word & 0xFF);
    switch (word) {
        case AtomType::kString:
        case AtomType::kCString: {
            // The whole payload is consumed even if a C string ends sooner: the four bytes a, b,
            // 0, c give "ab", and the next atom still starts in the right place.
            const int32_t count = ReadByteCount();
            std::string text(static_cast<size_t>(std::max(count, 0)), '\0');
            ReadFixed(text.data(), count);
            if (word == AtomType::kString) {
                atom = Atom::String(std::move(text));
            } else {
                text.resize(std::strlen(text.c_str()));  // a C string ends at its first zero
                atom = Atom::CString(std::move(text));
            }
            return;
        }
        case AtomType::kInteger:
            atom = Atom::Integer(ReadInt32());
            return;
        case AtomType::kBoolean: {
            uint8_t b;
            ReadFixed(&b, 1);
            // Any byte other than zero counts as true.
            atom = Atom::Boolean(b != 0);
            return;
        }
        case AtomType::kChar: {
            uint8_t c;
            ReadFixed(&c, 1);
            atom = Atom::Char(c);
            return;
        }
        case AtomType::kWideChar: {
            char16_t c;
            ReadFixed(&c, sizeof c);
            atom = Atom::WideChar(c);
            return;
        }
        case AtomType::kExtended: {
            // The ten bytes are kept as they are, with no conversion to a floating-point type that
            // could change them.
            ExtendedBytes block;
            ReadFixed(block.data(), block.size());
            atom = Atom::Extended(block);
            return;
        }
        case AtomType::kShortString: {
            // A one-byte length cannot exceed the 255 bytes that Atom::ShortString accepts.
            uint8_t length;
            ReadFixed(&length, 1);
            std::string text(length, '\0');
            ReadFixed(text.data(), length);
            atom = Atom::ShortString(std::move(text));
            return;
        }
        case AtomType::kCurrency: {
            int64_t value;
            ReadFixed(&value, sizeof value);
            atom = Atom::Currency(value);
            return;
        }
        case AtomType::kPointer:
        case AtomType::kClass:
        case AtomType::kWideCString:
        case AtomType::kVariant:
        case AtomType::kInterface:
            // Control must not return from this call, since it would fall through into the default
            // case.
            Unstreamable(WriteRefusal(word));
        default:
            atom = Atom::OfType(type);  // nothing more in the stream
            return;
    }
}

// --- read and write functions ---------------------------------------------------------

std::unique_ptr<TObject> ReadObjectFromStream(TStream& stream, TObjStreamOptions options) {
    // Reading ahead can leave the caller's stream up to 4096 bytes beyond the end of the object,
    // so its position afterwards does not mark where the object ended.
    TBufferedInputStream buffered(&stream, 4096, false);
    TObjStream objects(&buffered, false, options);
    return objects.ReadObject();
}

std::unique_ptr<TObject> ReadObjectFromStream(TStream& stream, TObjStreamOptions options,
                                              const TClass& rootClass) {
    TBufferedInputStream buffered(&stream, 4096, false);
    TObjStream objects(&buffered, false, options);
    // Has to come before the read: the class is checked as soon as its name is known, before an
    // object is created.
    objects.RequireRootClass(rootClass);
    return objects.ReadObject();
}

std::unique_ptr<TObject> ReadObjectFromFile(const std::filesystem::path& file,
                                            TObjStreamOptions options) {
    TFileStream source(file, TFileStream::Mode::Read);
    return ReadObjectFromStream(source, options);
}

void WriteObjectToFile(const std::filesystem::path& file, const TObject* object,
                       TObjStreamOptions options) {
    TFileStream target(file, TFileStream::Mode::Create);
    {
        // The inner scope ends the object stream, which does not own the file, before the file is
        // closed.
        TObjStream objects(&target, false, options);
        objects.WriteObject(object);
    }
    target.Close();
}

std::string WriteObjectToBytes(const TObject* object, TObjStreamOptions options) {
    TMemoryStream target;
    {
        TObjStream objects(&target, false, options);
        objects.WriteObject(object);
    }
    return target.Bytes();
}

}  // namespace persist
