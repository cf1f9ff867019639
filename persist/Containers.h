#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "persist/Atom.h"
#include "persist/Object.h"

namespace persist {

class DSequence;
class DInternalMap;

// Ordered storage of maps and sets: equal keys stay in insertion order.
using AtomTree = std::multimap<Atom, Atom, AtomLess>;

// A position in a container. Taken from Start() or Find(); valid while the container is not
// changed. On a map it yields values until SelectKey(); on a set it yields the elements.
class DIterator {
public:
    bool AtEnd() const;
    void Advance();
    // n single advances; n <= 0 does not move the position.
    void Advance(int n);
    void SelectKey() { yieldsKey_ = true; }
    void SelectValue() { yieldsKey_ = false; }

    // The atom the position yields. Throws persist::Exception at end.
    const Atom& Current() const;
    // Throw persist::Exception when the current atom has another code.
    const std::u16string& CurrentAsWideString() const { return Current().AsWideString(); }
    const std::string& CurrentAsString() const { return Current().AsString(); }
    // An atom of another code whose value is null yields nullptr.
    TObject* CurrentAsObject() const;

    // Map and set positions only (persist::Exception otherwise).
    const Atom& Key() const;
    const Atom& Value() const;

private:
    friend class DSequence;
    friend class DInternalMap;
    DIterator(const DSequence* sequence, size_t index);
    DIterator(const DInternalMap* map, AtomTree::const_iterator entry, bool yieldsKey);
    void RequireNotAtEnd() const;

    const DSequence* sequence_ = nullptr;
    size_t index_ = 0;
    const DInternalMap* map_ = nullptr;
    AtomTree::const_iterator entry_;
    bool yieldsKey_ = false;
};

class DIterHandler : public TObject {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

class DContainer : public DIterHandler {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }

    virtual size_t Size() const = 0;
    virtual void Add(Atom atom) = 0;
    virtual DIterator Start() const = 0;
    virtual void Clear() = 0;
    // True when every given atom equals (default comparison) some atom that a position from
    // Start() yields: elements of sequences and sets, values of maps.
    bool Includes(const std::vector<Atom>& atoms) const;
};

// Atoms in sequence order.
class DSequence : public DContainer {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }

    size_t Size() const override { return items_.size(); }
    void Add(Atom atom) override { items_.push_back(std::move(atom)); }
    DIterator Start() const override { return DIterator(this, 0); }
    void Clear() override { items_.clear(); }

    // Throws persist::Exception when index >= Size().
    const Atom& At(size_t index) const;

private:
    friend class DIterator;
    std::vector<Atom> items_;
};

class DVector : public DSequence {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

class DArray : public DVector {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

class DList : public DSequence {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

class DAssociative : public DContainer {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

// Key atom -> value atom, ordered by key (a balanced tree). A set is a map whose entries
// carry the empty integer atom as value.
class DInternalMap : public DAssociative {
public:
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }

    size_t Size() const override { return entries_.size(); }
    // Sets insert the element; maps throw persist::Exception "Can't add a single object to a
    // map.".
    void Add(Atom atom) override;
    DIterator Start() const override;
    void Clear() override { entries_.clear(); }

    // Unique keys: an equal key gets the new value and keeps its stored key. Repeated keys:
    // a new entry after the equal ones. On a set the value must be the empty integer atom
    // (AssertionFailure otherwise).
    void Put(Atom key, Atom value) { Emplace(std::move(key), std::move(value)); }
    // Put for atoms the caller gives up (moved into the entry).
    void Emplace(Atom&& key, Atom&& value);
    // The first entry whose key equals the given one, or a position at end.
    DIterator Find(const Atom& key) const;

    bool KeepsRepeatedKeys() const { return repeatedKeys_; }
    bool IsSet() const { return isSet_; }

protected:
    DInternalMap(bool repeatedKeys, bool isSet) : repeatedKeys_(repeatedKeys), isSet_(isSet) {}

private:
    friend class DIterator;
    AtomTree entries_;
    bool repeatedKeys_;
    bool isSet_;
};

class DMap : public DInternalMap {
public:
    DMap() : DInternalMap(false, false) {}
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

class DMultiMap : public DInternalMap {
public:
    DMultiMap() : DInternalMap(true, false) {}
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

class DSet : public DInternalMap {
public:
    DSet() : DInternalMap(false, true) {}
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }

protected:
    explicit DSet(bool repeatedKeys) : DInternalMap(repeatedKeys, true) {}
};

class DMultiSet : public DSet {
public:
    DMultiSet() : DSet(true) {}
    static const TClass& Class();
    const TClass& ClassType() const override { return Class(); }
};

}  // namespace persist
