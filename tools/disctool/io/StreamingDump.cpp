#include "tools/disctool/io/StreamingDump.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "persist/ContainerStreaming.h"
#include "persist/Containers.h"
#include "persist/ObjStream.h"
#include "persist/Stream.h"
#include "tools/disctool/io/JsonText.h"

namespace disctool {
namespace {

using persist::Atom;
namespace AtomType = persist::AtomType;

// Writes JSON laid out as the JSON library lays it out with an indentation of one.
class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out) : out_(out) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The next member of the open object, up to its value.
    void Member(std::string_view key) {
        Next();
        Put('"');
        Put(key);
        Put("\": ");
    }
    // The next element of the open array, up to its value.
    void Element() { Next(); }
    // A value's JSON text as it stands.
    void Value(std::string_view text) { Put(text); }

private:
    void Open(char bracket) {
        Put(bracket);
        counts_.push_back(0);
    }
    void Close(char bracket) {
        const size_t count = counts_.back();
        counts_.pop_back();
        if (count > 0) {
            Put('\n');
            Indent();
        }
        Put(bracket);
    }
    void Next() {
        Put(counts_.back()++ == 0 ? "\n" : ",\n");
        Indent();
    }
    void Indent() {
        for (size_t i = 0; i < counts_.size(); ++i) {
            Put(' ');
        }
    }
    void Put(char c) { std::fputc(c, out_); }
    void Put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }

    std::FILE* out_;
    std::vector<size_t> counts_;  // members or elements written, per open object or array
};

std::string Number(int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

std::string QuotedString(std::string marked) {
    return DumpJson(nlohmann::ordered_json(std::move(marked)), -1);
}

std::string HexDigits(const persist::ExtendedBytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

// The JSON text of an atom's value, for every kind but an object.
std::string PlainValueText(const Atom& atom) {
    switch (atom.Type()) {
        case AtomType::kInteger:
            return Number(atom.AsInteger());
        case AtomType::kBoolean:
            return atom.AsBoolean() ? "true" : "false";
        case AtomType::kChar:
            return Number(atom.AsChar());
        case AtomType::kWideChar:
            return Number(static_cast<unsigned>(atom.AsWideChar()));
        case AtomType::kString:
            return QuotedString(JsonStringFromUtf8Bytes(atom.AsString()));
        case AtomType::kShortString:
            return QuotedString(JsonStringFromUtf8Bytes(atom.AsShortString()));
        case AtomType::kWideString:
            return QuotedString(JsonStringFromUtf16(atom.AsWideString()));
        case AtomType::kCurrency:
            return Number(atom.AsCurrency());
        case AtomType::kExtended:
            return QuotedString(HexDigits(atom.AsExtended()));
        default:
            return "0";
    }
}

void WriteStoredObject(JsonWriter& json, const persist::TObject* object);

void WriteAtomHead(JsonWriter& json, int type) {
    json.BeginObject();
    json.Member("type");
    json.Value(Number(type));
    json.Member("value");
}

// An atom held by a container that was read whole.
void WriteStoredAtom(JsonWriter& json, const Atom& atom) {
    WriteAtomHead(json, atom.Type());
    if (atom.Type() == AtomType::kObject) {
        WriteStoredObject(json, atom.AsObject());
    } else {
        json.Value(PlainValueText(atom));
    }
    json.EndObject();
}

void WriteMapEntries(JsonWriter& json, const persist::DInternalMap& map) {
    json.Member("entries");
    json.BeginArray();
    for (persist::DIterator at = map.Start(); !at.AtEnd(); at.Advance()) {
        json.Element();
        json.BeginArray();
        json.Element();
        WriteStoredAtom(json, at.Key());
        json.Element();
        WriteStoredAtom(json, at.Value());
        json.EndArray();
    }
    json.EndArray();
}

void WriteStoredObject(JsonWriter& json, const persist::TObject* object) {
    if (object == nullptr) {
        json.Value("null");
        return;
    }
    json.BeginObject();
    json.Member("class");
    json.Value(QuotedString(object->ClassType().Name()));
    if (const auto* map = dynamic_cast<const persist::DInternalMap*>(object)) {
        WriteMapEntries(json, *map);
    } else if (const auto* sequence = dynamic_cast<const persist::DSequence*>(object)) {
        json.Member("items");
        json.BeginArray();
        for (persist::DIterator at = sequence->Start(); !at.AtEnd(); at.Advance()) {
            json.Element();
            WriteStoredAtom(json, at.Current());
        }
        json.EndArray();
    }
    json.EndObject();
}

// The object stream of a dump: the container levels it reads write their JSON to `json_`.
class DumpStream : public persist::TObjStream {
public:
    DumpStream(persist::TStream* inner, JsonWriter& json) : TObjStream(inner, false), json_(json) {}

    // Inside a map being read, objects are read whole and written with the map.
    bool Storing() const { return storing_ > 0; }
    JsonWriter& Json() { return json_; }

    // A sequence item is about to be read: when it is an object, the object's own level
    // writes the atom's head first (ObjectStarts), since only then is the kind known.
    void ItemStarts() {
        json_.Element();
        headPending_ = true;
    }
    void ItemEnds(const Atom& atom) {
        if (!headPending_) {
            json_.EndObject();  // the object's JSON was written inside the head
            return;
        }
        headPending_ = false;
        WriteAtomHead(json_, atom.Type());
        json_.Value(atom.Type() == AtomType::kObject ? "null" : PlainValueText(atom));
        json_.EndObject();
    }
    void ObjectStarts(const persist::TObject& object) {
        if (headPending_) {
            headPending_ = false;
            WriteAtomHead(json_, AtomType::kObject);
        }
        json_.BeginObject();
        json_.Member("class");
        json_.Value(QuotedString(object.ClassType().Name()));
    }

    class StoringScope {
    public:
        explicit StoringScope(DumpStream& stream) : stream_(stream) { ++stream_.storing_; }
        ~StoringScope() { --stream_.storing_; }
        StoringScope(const StoringScope&) = delete;
        StoringScope& operator=(const StoringScope&) = delete;

    private:
        DumpStream& stream_;
    };

private:
    JsonWriter& json_;
    int storing_ = 0;
    bool headPending_ = false;
};

DumpStream* DumpingStream(persist::TObjStream& stream, bool writing, int32_t version) {
    auto* dump = dynamic_cast<DumpStream*>(&stream);
    if (writing || version != 1 || dump == nullptr || dump->Storing()) {
        return nullptr;
    }
    return dump;
}

// Smallest stream footprint of a sequence item: its type word.
constexpr int64_t kMinAtomBytes = 2;

void DumpingSequenceTransfer(persist::TObject& object, persist::TObjStream& stream, bool writing,
                             int32_t version, bool& continueWalk) {
    DumpStream* dump = DumpingStream(stream, writing, version);
    if (dump == nullptr || dynamic_cast<persist::DSequence*>(&object) == nullptr) {
        persist::SequenceTransfer(object, stream, writing, version, continueWalk);
        return;
    }
    dump->ObjectStarts(object);
    JsonWriter& json = dump->Json();
    json.Member("items");
    json.BeginArray();
    for (int32_t count = stream.ReadCount(kMinAtomBytes); count > 0; --count) {
        dump->ItemStarts();
        Atom atom;
        stream.TransferAtom(atom, false);
        dump->ItemEnds(atom);
    }
    json.EndArray();
    json.EndObject();
}

void DumpingMapTransfer(persist::TObject& object, persist::TObjStream& stream, bool writing,
                        int32_t version, bool& continueWalk) {
    DumpStream* dump = DumpingStream(stream, writing, version);
    auto* map = dynamic_cast<persist::DInternalMap*>(&object);
    if (dump == nullptr || map == nullptr) {
        persist::MapTransfer(object, stream, writing, version, continueWalk);
        return;
    }
    {
        const DumpStream::StoringScope storing(*dump);
        persist::MapTransfer(object, stream, false, version, continueWalk);
    }
    dump->ObjectStarts(object);
    WriteMapEntries(dump->Json(), *map);
    dump->Json().EndObject();
    map->Clear();  // written: nothing of it is needed any more
}

}  // namespace

void RegisterDumpingContainerClasses() {
    // The first registration of a class is the one the stream uses; the rest of the container
    // classes come from the library's own registration.
    static const bool registered = [] {
        persist::TObjStream::RegisterStreamable(persist::DSequence::Class(),
                                                &DumpingSequenceTransfer, 1);
        persist::TObjStream::RegisterStreamable(persist::DInternalMap::Class(), &DumpingMapTransfer,
                                                1);
        persist::RegisterContainerClasses();
        return true;
    }();
    (void)registered;
}

void DumpObjectFile(const std::filesystem::path& file, std::FILE* out) {
    RegisterDumpingContainerClasses();
    persist::TFileStream source(file, persist::TFileStream::Mode::Read);
    persist::TBufferedInputStream buffered(&source, 64 * 1024, false);
    JsonWriter json(out);
    DumpStream stream(&buffered, json);
    if (!stream.ReadObject()) {
        json.Value("null");
    }
    json.Value("\n");
}

}  // namespace disctool
