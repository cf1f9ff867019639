/*
 * Moves containers through the object stream as a count followed by their atoms; a map writes each
 * entry as key, then value. One transfer function per layout serves both directions, chosen by the
 * writing flag, so the two halves must keep the same order. RegisterContainerClasses ties these
 * functions to DSequence and DInternalMap and registers the concrete containers with no function
 * of their own.
 */
#include "persist/ContainerStreaming.h"

#include <mutex>

#include "persist/Containers.h"
#include "persist/Error.h"

namespace persist {

namespace {

// Smallest stream footprint of one element: a type word; of one map entry: two.
constexpr int64_t kMinAtomBytes = 2;
constexpr int64_t kMinEntryBytes = 2 * kMinAtomBytes;

[[noreturn, gnu::noinline]] void NotA(const TObject& object, const char* what) {
    throw TObjStreamException(std::string("Object of class ") + object.ClassType().Name() +
                              " is not a " + what + ".");
}

// Checked downcast: an object of the wrong class ends in an exception before the transfer touches
// the stream.
template <class Container>
Container& As(TObject& object, const char* what) {
    auto* container = dynamic_cast<Container*>(&object);
    if (container == nullptr) {
        NotA(object, what);
    }
    return *container;
}

// A level of another version carries no data we know; a container read without it would be
// left unfilled, so the read stops here.
[[noreturn, gnu::noinline]] void RejectVersion(const char* level, int32_t version) {
    throw TObjStreamException(std::string("Unsupported ") + level + " version (" +
                              std::to_string(version) + ").");
}

}  // namespace

void SequenceTransfer(TObject& object, TObjStream& stream, bool writing, int32_t version,
                      bool& /*continueWalk*/) {
    DSequence& sequence = As<DSequence>(object, "sequence");
    // Writing at another version emits nothing, not even a count.
    if (version != 1) {
        if (writing) {
            return;
        }
        RejectVersion("DSequence", version);
    }
    if (writing) {
        stream.WriteInt32(static_cast<int32_t>(sequence.Size()));
        for (DIterator it = sequence.Start(); !it.AtEnd(); it.Advance()) {
            stream.WriteAtom(it.Current());
        }
        return;
    }
    // Reading replaces the old contents. The version check comes first, so a rejected version
    // leaves them in place, whereas a failure inside the loop keeps the elements added so far.
    sequence.Clear();
    for (int32_t count = stream.ReadCount(kMinAtomBytes); count > 0; --count) {
        Atom atom;
        stream.TransferAtom(atom, false);
        sequence.Add(std::move(atom));
    }
}

void MapTransfer(TObject& object, TObjStream& stream, bool writing, int32_t version,
                 bool& /*continueWalk*/) {
    DInternalMap& map = As<DInternalMap>(object, "map");
    if (version != 1) {
        if (writing) {
            return;
        }
        RejectVersion("DInternalMap", version);
    }
    if (writing) {
        stream.WriteInt32(static_cast<int32_t>(map.Size()));
        for (DIterator it = map.Start(); !it.AtEnd(); it.Advance()) {
            stream.WriteAtom(it.Key());
            stream.WriteAtom(it.Value());
        }
        return;
    }
    map.Clear();
    // A map of two entries arrives as 2, key, value, key, value. A count of zero leaves the map
    // empty.
    for (int32_t count = stream.ReadCount(kMinEntryBytes); count > 0; --count) {
        Atom key;
        Atom value;
        stream.TransferAtom(key, false);
        stream.TransferAtom(value, false);
        map.Emplace(std::move(key), std::move(value));
    }
}

void RegisterContainerClasses() {
    static std::once_flag once;
    // Repeated or concurrent calls register the classes once; later callers wait until a running
    // registration has finished.
    std::call_once(once, [] {
        TObjStream::RegisterStreamable(DSequence::Class(), &SequenceTransfer, 1);
        TObjStream::RegisterStreamable(DInternalMap::Class(), &MapTransfer, 1);
        TObjStream::RegisterStreamable(DMap::Class(), nullptr, 1);
        TObjStream::RegisterStreamable(DMultiMap::Class(), nullptr, 1);
        TObjStream::RegisterStreamable(DList::Class(), nullptr, 1);
        TObjStream::RegisterStreamable(DArray::Class(), nullptr, 1);
        TObjStream::RegisterStreamable(DSet::Class(), nullptr, 1);
        TObjStream::RegisterStreamable(DMultiSet::Class(), nullptr, 1);
    });
}

}  // namespace persist
