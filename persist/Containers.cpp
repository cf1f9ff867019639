/*
 * Implements containers of atoms and the positions that walk them. Sequences keep atoms in a
 * vector; maps and sets share one key-ordered tree in which a set element is a key paired with the
 * empty integer atom. Start and Find build a DIterator that points back at its container, and a
 * null map pointer tells it to walk the vector instead. The Class functions link the metadata that
 * object streams use to name and create containers.
 */
#include "persist/Containers.h"

#include <iterator>

#include "persist/Error.h"

namespace persist {

namespace {

// The type test comes first, so AsInteger is asked only of integer atoms.
bool IsEmptyIntegerAtom(const Atom& atom) {
    return atom.Type() == AtomType::kInteger && atom.AsInteger() == 0;
}

}  // namespace

// --- class metadata -------------------------------------------------------------------

const TClass& DIterHandler::Class() {
    // Building the metadata calls the parent's Class(), so ancestors exist first whichever class
    // is asked for. The single static instance matters: stream registrations are matched by its
    // address.
    static const TClass metadata{"DIterHandler", &TObject::Class()};
    return metadata;
}

const TClass& DContainer::Class() {
    static const TClass metadata{"DContainer", &DIterHandler::Class()};
    return metadata;
}

const TClass& DSequence::Class() {
    static const TClass metadata{"DSequence", &DContainer::Class()};
    return metadata;
}

const TClass& DVector::Class() {
    static const TClass metadata{"DVector", &DSequence::Class()};
    return metadata;
}

const TClass& DArray::Class() {
    // The third argument supplies the blank instance a stream fills in; the abstract levels above
    // pass none.
    static const TClass metadata{"DArray", &DVector::Class(), &MakeBlank<DArray>};
    return metadata;
}

const TClass& DList::Class() {
    static const TClass metadata{"DList", &DSequence::Class(), &MakeBlank<DList>};
    return metadata;
}

const TClass& DAssociative::Class() {
    static const TClass metadata{"DAssociative", &DContainer::Class()};
    return metadata;
}

const TClass& DInternalMap::Class() {
    static const TClass metadata{"DInternalMap", &DAssociative::Class()};
    return metadata;
}

const TClass& DMap::Class() {
    static const TClass metadata{"DMap", &DInternalMap::Class(), &MakeBlank<DMap>};
    return metadata;
}

const TClass& DMultiMap::Class() {
    static const TClass metadata{"DMultiMap", &DInternalMap::Class(), &MakeBlank<DMultiMap>};
    return metadata;
}

const TClass& DSet::Class() {
    static const TClass metadata{"DSet", &DInternalMap::Class(), &MakeBlank<DSet>};
    return metadata;
}

const TClass& DMultiSet::Class() {
    static const TClass metadata{"DMultiSet", &DSet::Class(), &MakeBlank<DMultiSet>};
    return metadata;
}

// --- containers -----------------------------------------------------------------------

bool DContainer::Includes(const std::vector<Atom>& atoms) const {
    // Each wanted atom is searched for from the start, so an empty list gives true and duplicates
    // may match the same entry: {5, 5} is included in a container holding a single 5.
    for (const Atom& wanted : atoms) {
        bool found = false;
        for (DIterator it = Start(); !it.AtEnd() && !found; it.Advance()) {
            found = CompareAtoms(wanted, it.Current()) == 0;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

const Atom& DSequence::At(size_t index) const {
    if (index >= items_.size()) {
        throw Exception("Index " + std::to_string(index) + " out of range.");
    }
    return items_[index];
}

void DInternalMap::Add(Atom atom) {
    if (!isSet_) {
        throw Exception("Can't add a single object to a map.");
    }
    // Atom() has to satisfy the check in Emplace, which accepts only the empty integer atom as a
    // set's value.
    Put(std::move(atom), Atom());
}

DIterator DInternalMap::Start() const {
    return DIterator(this, entries_.begin(), isSet_);
}

void DInternalMap::Emplace(Atom&& key, Atom&& value) {
    if (isSet_ && !IsEmptyIntegerAtom(value)) {
        throw AssertionFailure("A set entry must carry the empty integer atom as its value.");
    }
    // Streams and most builders deliver keys in ascending order: try the end first.
    if (entries_.empty() || AtomLess()(std::prev(entries_.end())->first, key)) {
        // The comparison is strict: with last key 7, key 9 is appended here, while another 7 falls
        // through to the equal-key handling below.
        entries_.emplace_hint(entries_.end(), std::move(key), std::move(value));
        return;
    }
    if (repeatedKeys_) {
        entries_.emplace(std::move(key), std::move(value));  // after the equal ones
        return;
    }
    // lower_bound gives the first key not less than the new one; if the new key is not less than
    // it either, the two are equal. Otherwise that same spot is the exact insertion hint.
    const auto found = entries_.lower_bound(key);
    if (found != entries_.end() && !AtomLess()(key, found->first)) {
        found->second = std::move(value);  // keeps the stored key
        return;
    }
    entries_.emplace_hint(found, std::move(key), std::move(value));
}

DIterator DInternalMap::Find(const Atom& key) const {
    auto found = entries_.lower_bound(key);
    // With keys 3 and 8, looking for 5 lands on 8; since 5 is less than 8 the key is absent and
    // the position moves to the end.
    if (found != entries_.end() && AtomLess()(key, found->first)) {
        found = entries_.end();
    }
    return DIterator(this, found, isSet_);
}

// --- positions ------------------------------------------------------------------------

DIterator::DIterator(const DSequence* sequence, size_t index)
    : sequence_(sequence), index_(index) {}

DIterator::DIterator(const DInternalMap* map, AtomTree::const_iterator entry, bool yieldsKey)
    : map_(map), entry_(entry), yieldsKey_(yieldsKey) {}

bool DIterator::AtEnd() const {
    if (map_ != nullptr) {
        return entry_ == map_->entries_.end();
    }
    return sequence_ == nullptr || index_ >= sequence_->items_.size();
}

void DIterator::Advance() {
    if (AtEnd()) {
        return;
    }
    if (map_ != nullptr) {
        ++entry_;
    } else {
        ++index_;
    }
}

void DIterator::Advance(int n) {
    // Stops at the end, so a large n costs no more steps than there are entries left.
    for (int i = 0; i < n && !AtEnd(); ++i) {
        Advance();
    }
}

void DIterator::RequireNotAtEnd() const {
    if (AtEnd()) {
        throw Exception("The position is past the last entry.");
    }
}

const Atom& DIterator::Current() const {
    RequireNotAtEnd();
    if (map_ != nullptr) {
        return yieldsKey_ ? entry_->first : entry_->second;
    }
    return sequence_->items_[index_];
}

TObject* DIterator::CurrentAsObject() const {
    const Atom& atom = Current();
    // Only a null atom of another code becomes nullptr here; other atoms go on to AsObject, which
    // decides whether the code fits.
    if (atom.Type() != AtomType::kObject && atom.HasNullValue()) {
        return nullptr;
    }
    return atom.AsObject();
}

const Atom& DIterator::Key() const {
    if (map_ == nullptr) {
        throw Exception("A sequence position has no key.");
    }
    RequireNotAtEnd();
    return entry_->first;
}

const Atom& DIterator::Value() const {
    if (map_ == nullptr) {
        throw Exception("A sequence position has no value.");
    }
    RequireNotAtEnd();
    return entry_->second;
}

}  // namespace persist
