/*
 * Fixes the behaviour of the containers of atoms: sequences keep insertion order, while maps and
 * sets keep their entries sorted by key. Contents are read back through DIterator, with Entries
 * showing the keys and values of a map and Elements showing what each position yields. That yield
 * is what many cases turn on: the value in a map, the element in a set or sequence. Class chains
 * and refused operations are checked as well.
 */
#include "persist/Containers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PersistTestSupport.h"
#include "persist/Error.h"

namespace persist {
namespace {

using tests::ExpectThrowWith;

Atom W(const char16_t* s) {
    return Atom::WideString(s);
}

// "key=value" per entry, keys and values as wide strings, in iteration order.
std::vector<std::u16string> Entries(const DInternalMap& map) {
    std::vector<std::u16string> out;
    for (DIterator it = map.Start(); !it.AtEnd(); it.Advance()) {
        out.push_back(it.Key().AsWideString() + u"=" + it.Value().AsWideString());
    }
    return out;
}

// Collects what a position yields by default. It suits containers of wide strings, since
// CurrentAsWideString throws on an atom such as an object.
std::vector<std::u16string> Elements(const DContainer& c) {
    std::vector<std::u16string> out;
    for (DIterator it = c.Start(); !it.AtEnd(); it.Advance()) {
        out.push_back(it.CurrentAsWideString());
    }
    return out;
}

using Texts = std::vector<std::u16string>;

TEST(ContainersTest, ClassChainsFromClassToRoot) {
    // Each list runs from the class itself up to, but without, TObject, where the walk below
    // stops. DMultiSet descends from DSet, while DMap and DMultiMap are siblings under
    // DInternalMap.
    const std::vector<std::pair<const TClass*, std::vector<std::string>>> chains = {
        {&DArray::Class(), {"DArray", "DVector", "DSequence", "DContainer", "DIterHandler"}},
        {&DList::Class(), {"DList", "DSequence", "DContainer", "DIterHandler"}},
        {&DMap::Class(), {"DMap", "DInternalMap", "DAssociative", "DContainer", "DIterHandler"}},
        {&DMultiMap::Class(),
         {"DMultiMap", "DInternalMap", "DAssociative", "DContainer", "DIterHandler"}},
        {&DSet::Class(), {"DSet", "DInternalMap", "DAssociative", "DContainer", "DIterHandler"}},
        {&DMultiSet::Class(),
         {"DMultiSet", "DSet", "DInternalMap", "DAssociative", "DContainer", "DIterHandler"}},
    };
    for (const auto& [cls, names] : chains) {
        std::vector<std::string> walked;
        for (const TClass* c = cls; c != &TObject::Class(); c = c->Parent()) {
            // Ends the test if a chain runs out before TObject; the next line would otherwise
            // dereference null.
            ASSERT_NE(c, nullptr);
            walked.push_back(c->Name());
        }
        EXPECT_EQ(walked, names);
        // A blank instance must report the class it was created from, which is the first name on
        // the chain.
        EXPECT_EQ(cls->CreateBlank()->ClassType().Name(), names.front());
    }
    DMultiSet multiSet;
    DMultiMap multiMap;
    // The C++ types must agree with the chains: a multiset can be used as a DSet, but a multimap
    // is not a DMap.
    EXPECT_NE(dynamic_cast<DSet*>(&multiSet), nullptr);
    EXPECT_EQ(dynamic_cast<DMap*>(static_cast<DInternalMap*>(&multiMap)), nullptr);
}

TEST(ContainersTest, MapPutReplacesValueAndKeepsStoredKey) {
    DMap map;
    map.Put(W(u"b"), W(u"1"));
    map.Put(W(u"a"), W(u"2"));
    map.Put(W(u"b"), W(u"3"));
    EXPECT_EQ(map.Size(), 2u);
    // The entries come out sorted, so a leads although b was put first. The second put of b turned
    // 1 into 3 and added no entry.
    EXPECT_EQ(Entries(map), (Texts{u"a=2", u"b=3"}));

    // The stored key object survives a replacement (it is not swapped for the new one).
    TObject first, second;
    DMap objects;
    objects.Put(Atom::Integer(7), Atom::Object(&first));
    // Keeps the address of the key inside the map. Comparing values later would prove nothing, as
    // both keys are 7; the unchanged address shows that the key stayed in place.
    const Atom* storedKey = &objects.Find(Atom::Integer(7)).Key();
    objects.Put(Atom::Integer(7), Atom::Object(&second));
    DIterator found = objects.Find(Atom::Integer(7));
    EXPECT_EQ(&found.Key(), storedKey);
    EXPECT_EQ(found.CurrentAsObject(), &second);
}

TEST(ContainersTest, MultiMapKeepsRepeatedKeysInInsertionOrder) {
    DMultiMap map;
    map.Put(W(u"b"), W(u"1"));
    map.Put(W(u"a"), W(u"2"));
    map.Put(W(u"b"), W(u"3"));
    map.Put(W(u"a"), W(u"4"));
    EXPECT_EQ(Entries(map), (Texts{u"a=2", u"a=4", u"b=1", u"b=3"}));
    EXPECT_EQ(map.Find(W(u"b")).CurrentAsWideString(), u"1");  // the first of the equal ones
}

TEST(ContainersTest, SetsAddAndPutElements) {
    DSet set;
    set.Add(W(u"b"));
    set.Add(W(u"a"));
    set.Add(W(u"b"));
    // Put with the empty atom as its value has the same effect on a set as Add.
    set.Put(W(u"c"), Atom());
    EXPECT_EQ(Elements(set), (Texts{u"a", u"b", u"c"}));

    DMultiSet multi;
    multi.Add(W(u"b"));
    multi.Add(W(u"a"));
    multi.Add(W(u"b"));
    EXPECT_EQ(Elements(multi), (Texts{u"a", u"b", u"b"}));

    ExpectThrowWith<AssertionFailure>(
        [&] { set.Put(W(u"d"), Atom::Integer(1)); },
        "A set entry must carry the empty integer atom as its value.");
    // The refused Put must leave the set as it was, holding a, b and c.
    EXPECT_EQ(set.Size(), 3u);
}

TEST(ContainersTest, AddToMapFails) {
    DMap map;
    DMultiMap multi;
    ExpectThrowWith<Exception>([&] { map.Add(W(u"a")); }, "Can't add a single object to a map.");
    ExpectThrowWith<Exception>([&] { multi.Add(W(u"a")); }, "Can't add a single object to a map.");
}

TEST(ContainersTest, SequencesKeepOrderAndRepeats) {
    DArray array;
    DList list;
    for (const char16_t* s : {u"b", u"a", u"b"}) {
        array.Add(W(s));
        list.Add(W(s));
    }
    EXPECT_EQ(Elements(array), (Texts{u"b", u"a", u"b"}));
    EXPECT_EQ(Elements(list), (Texts{u"b", u"a", u"b"}));
    EXPECT_EQ(array.At(1).AsWideString(), u"a");
    // Valid indexes are 0 to 2 here, so the size itself is the first index refused.
    EXPECT_THROW((void)array.At(3), Exception);
}

TEST(ContainersTest, WideKeysOrderByCodeUnits) {
    DSet set;
    for (const char16_t* s : {u"ab", u"Ab", u"abc", u""}) {
        set.Add(W(s));
    }
    // The empty string is a prefix of the others and comes first; Ab precedes ab because A is 0x41
    // and a is 0x61.
    EXPECT_EQ(Elements(set), (Texts{u"", u"Ab", u"ab", u"abc"}));
}

// Long keys: the first difference may lie in any unit of a group of four, past several equal
// groups, and units above U+7FFF are larger than every ASCII unit.
TEST(ContainersTest, LongWideKeysOrderByTheirFirstDifferingUnit) {
    const Texts ordered = {
        u"PREFIXPREFIX",
        u"PREFIXPREFIX\u0001",
        u"PREFIXPREFIXA",
        u"PREFIXPREFIXAAAAAAAB",
        u"PREFIXPREFIXAAAAAAB",
        u"PREFIXPREFIXZ",
        u"PREFIXPREFI\u017D",
        u"PREFIXPREFI\uFFFF",
        u"PREFIXPREFJ",
        u"PREFIXPRF",
        std::u16string(1, char16_t{0xD800}) + u"PREFIX",
        u"\uFFFF",
    };
    DSet set;
    // Elements are added from last to first, so plain insertion order can't pass for sorted order.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        set.Add(Atom::WideString(*it));
    }
    set.Add(W(u"PREFIXPREFIXZ"));  // an equal long key adds nothing
    EXPECT_EQ(Elements(set), ordered);
}

TEST(ContainersTest, FindIsExactAndCaseSensitive) {
    DMap map;
    map.Put(W(u"abc"), W(u"1"));
    // A miss gives a position at the end, not an exception. ABC and ab both sort before abc, so a
    // lookup that settled for the next larger entry would be caught; zzz lies past the last entry.
    EXPECT_TRUE(map.Find(W(u"ABC")).AtEnd());
    EXPECT_TRUE(map.Find(W(u"ab")).AtEnd());
    EXPECT_TRUE(map.Find(W(u"zzz")).AtEnd());
    EXPECT_EQ(map.Find(W(u"abc")).CurrentAsWideString(), u"1");
}

TEST(ContainersTest, PositionsSelectKeysOrValues) {
    DMap map;
    map.Put(Atom::String("k"), Atom::String("v"));
    DIterator it = map.Start();
    EXPECT_EQ(it.CurrentAsString(), "v");
    // A map position starts out yielding the value, and the choice can be switched back and forth
    // without moving it.
    it.SelectKey();
    EXPECT_EQ(it.CurrentAsString(), "k");
    it.SelectValue();
    EXPECT_EQ(it.CurrentAsString(), "v");

    DSet set;
    set.Add(Atom::String("e"));
    // The value stored in a set entry is just the empty atom, so the position must yield the key
    // for the element to be seen.
    EXPECT_EQ(set.Start().CurrentAsString(), "e");
    EXPECT_EQ(set.Find(Atom::String("e")).CurrentAsString(), "e");
}

TEST(ContainersTest, AdvanceByN) {
    DMap map;
    DArray array;
    for (const char16_t* s : {u"a", u"b", u"c"}) {
        map.Put(W(s), W(s));
        array.Add(W(s));
    }
    for (const DContainer* c : std::vector<const DContainer*>{&map, &array}) {
        // From the start, a step of zero or below leaves the position on the first entry.
        for (int n : {0, -1, -100}) {
            DIterator it = c->Start();
            it.Advance(n);
            EXPECT_EQ(it.CurrentAsWideString(), u"a") << n;
        }
        DIterator it = c->Start();
        it.Advance(2);
        EXPECT_EQ(it.CurrentAsWideString(), u"c");
        // Five steps from the last entry overshoot the end. The position stops there without an
        // error; reading from it is what throws.
        it.Advance(5);
        EXPECT_TRUE(it.AtEnd());
        EXPECT_THROW((void)it.Current(), Exception);
    }
}

TEST(ContainersTest, EmptyContainersStartAtEnd) {
    EXPECT_TRUE(DMap().Start().AtEnd());
    EXPECT_TRUE(DSet().Start().AtEnd());
    EXPECT_TRUE(DArray().Start().AtEnd());
    EXPECT_TRUE(DList().Start().AtEnd());
}

TEST(ContainersTest, CurrentAsTheWrongKindIsAnError) {
    TObject object;
    DArray array;
    array.Add(Atom::Object(&object));
    // The integer 0 and the empty wide string are empty values and pass as a null object; the 5
    // between them does not.
    array.Add(Atom::Integer(0));
    array.Add(Atom::Integer(5));
    array.Add(W(u""));
    DIterator it = array.Start();
    EXPECT_EQ(it.CurrentAsObject(), &object);
    EXPECT_THROW((void)it.CurrentAsWideString(), Exception);
    it.Advance();
    EXPECT_EQ(it.CurrentAsObject(), nullptr);  // empty value of another code
    it.Advance();
    EXPECT_THROW((void)it.CurrentAsObject(), Exception);
    EXPECT_THROW((void)it.CurrentAsString(), Exception);
    it.Advance();
    EXPECT_EQ(it.CurrentAsObject(), nullptr);
    // An array entry has no key to give.
    EXPECT_THROW((void)it.Key(), Exception);
}

TEST(ContainersTest, IncludesComparesYieldedAtoms) {
    DMap map;
    map.Put(W(u"k1"), W(u"v1"));
    map.Put(W(u"k2"), W(u"v2"));
    // With no atoms asked for, none can be missing.
    EXPECT_TRUE(map.Includes({}));
    // The order of the atoms asked for doesn't matter: v2 is named first though its key sorts
    // last.
    EXPECT_TRUE(map.Includes({W(u"v2"), W(u"v1")}));
    EXPECT_FALSE(map.Includes({W(u"k1")}));  // values of maps, not keys
    // A single miss is enough for false: v1 is present, but V2 differs from v2 in letter case.
    EXPECT_FALSE(map.Includes({W(u"v1"), W(u"V2")}));

    DSet set;
    set.Add(Atom::Integer(3));
    EXPECT_TRUE(set.Includes({Atom::Integer(3)}));
    // The integer 0 is stored beside the element as its value and must not count as an element.
    EXPECT_FALSE(set.Includes({Atom::Integer(0)}));

    DList list;
    list.Add(Atom::String("x"));
    // Asking for x twice succeeds with one x stored, since presence is tested and not the number
    // of occurrences.
    EXPECT_TRUE(list.Includes({Atom::String("x"), Atom::String("x")}));
    // The same letter under another string code is a different atom.
    EXPECT_FALSE(list.Includes({W(u"x")}));
}

}  // namespace
}  // namespace persist
