// The object stream format: object records, container levels and atoms, in both directions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PersistTestSupport.h"
#include "persist/Containers.h"
#include "persist/Error.h"
#include "persist/ObjStream.h"

namespace persist {
namespace {

using tests::ExpectThrowWith;
using tests::kFixedReadFailed;
using tests::ReadAs;
using tests::ReadBytes;
using tests::StreamBytes;
using tests::TempDir;

// Registers the container classes before each test, because a record names its class and an
// unregistered class can be neither read nor written. SetUp runs once per test, so registering
// again within one process has to work.
class ObjStreamFormatTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterContainerClasses(); }
};

// Turns bytes into spaced hex pairs, so a failed comparison stays readable even for zeros and
// control characters: byte 0x0F becomes "0F ". Going through unsigned char keeps bytes from 0x80
// up from turning into negative indexes into digits.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

TEST_F(ObjStreamFormatTest, SetOfOneWideStringIsThe33ByteRecord) {
    // Name length 4 and the name take 5 bytes, two level versions and the count 12, type word 15
    // and the string's byte length 6, the two letters 4, and the integer atom 0 that a set entry
    // carries as its value 6, which makes 33. The length is passed explicitly because the bytes
    // contain zeros. The literal is split before b because \x00b would be read as one escape.
    const std::string expected(
        "\x04"
        "DSet"
        "\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00"
        "\x0F\x00\x04\x00\x00\x00"
        "a\x00"
        "b\x00"
        "\x00\x00\x00\x00\x00\x00",
        33);
    DSet set;
    set.Add(Atom::WideString(u"ab"));
    EXPECT_EQ(Hex(WriteObjectToBytes(&set)), Hex(expected));

    // Reads the handwritten bytes, not the writer's output, so a mistake shared by writer and
    // reader can't cancel out.
    auto read = ReadAs<DSet>(expected);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Size(), 1u);
    EXPECT_EQ(read->Start().CurrentAsWideString(), u"ab");
}

TEST_F(ObjStreamFormatTest, ContainerRecordsCarryOneVersionPerRegisteredLevel) {
    struct Case {
        DContainer* container;
        std::string name;
        // Number of version words between the class name and the count. DMultiSet has 3 because
        // DSet, its base, is registered too. DArray stays at 2 although DVector lies on its chain,
        // because DVector is not registered.
        int levels;
    };
    DArray array;
    DList list;
    DMap map;
    DMultiMap multiMap;
    DSet set;
    DMultiSet multiSet;
    for (const Case& c : std::vector<Case>{{&array, "DArray", 2},
                                           {&list, "DList", 2},
                                           {&map, "DMap", 2},
                                           {&multiMap, "DMultiMap", 2},
                                           {&set, "DSet", 2},
                                           {&multiSet, "DMultiSet", 3}}) {
        StreamBytes expected;
        expected.ClassName(c.name);
        for (int i = 0; i < c.levels; ++i) {
            expected.I32(1);
        }
        expected.I32(0);  // count
        EXPECT_EQ(Hex(WriteObjectToBytes(c.container)), Hex(expected)) << c.name;
        std::unique_ptr<TObject> back = ReadBytes(expected);
        // Compares addresses, so the record must lead back to the same class object and not just
        // to one with an equal name.
        EXPECT_EQ(&back->ClassType(), &c.container->ClassType());
        EXPECT_TRUE(dynamic_cast<DContainer&>(*back).Start().AtEnd());
    }
}

// Every streamable atom code survives a write and a read, in a sequence and as map keys.
TEST_F(ObjStreamFormatTest, EveryAtomCodeRoundTrips) {
    DMap nested;
    nested.Put(Atom::String("inner"), Atom::Integer(1));
    const std::vector<Atom> atoms = {
        Atom::Integer(-123456),
        Atom::Boolean(true),
        Atom::Char(0xE8),
        Atom::Extended(-2.5L),
        Atom::ShortString("short"),
        Atom::CString("zero-terminated"),
        Atom::Object(&nested),
        Atom::Object(nullptr),
        Atom::WideChar(u'\u010D'),
        Atom::String("8-bit \xC4\x8D"),
        Atom::String(""),
        Atom::Currency(-(INT64_C(1) << 50)),
        Atom::WideString(u"\u0161irok \xD83D"),  // a lone surrogate is just a code unit
        Atom::WideString(u""),
        Atom::OfType(16),
        Atom::OfType(200),
    };
    for (bool asList : {false, true}) {
        DArray array;
        DList list;
        // Casting the list to DSequence& gives both branches a common type, so sequence refers to
        // one of the two containers itself and not to a copy.
        DSequence& sequence = asList ? static_cast<DSequence&>(list) : array;
        for (const Atom& a : atoms) {
            sequence.Add(a);
        }
        std::unique_ptr<TObject> back = ReadBytes(WriteObjectToBytes(&sequence));
        auto& read = dynamic_cast<DSequence&>(*back);
        // A wrong size must end the test here, as the loop below indexes read by the positions in
        // atoms.
        ASSERT_EQ(read.Size(), atoms.size());
        for (size_t i = 0; i < atoms.size(); ++i) {
            const Atom& got = read.At(i);
            ASSERT_EQ(got.Type(), atoms[i].Type()) << i;
            // Objects compare by address, and the map read back is a new object, so it is checked
            // by its content. The null object goes through the other branch, where plain equality
            // works.
            if (got.Type() == AtomType::kObject && atoms[i].AsObject() != nullptr) {
                auto* map = dynamic_cast<DMap*>(got.AsObject());
                ASSERT_NE(map, nullptr);
                EXPECT_EQ(map->Find(Atom::String("inner")).Value(), Atom::Integer(1));
            } else {
                EXPECT_EQ(got, atoms[i]) << i;
            }
        }
    }
}

TEST_F(ObjStreamFormatTest, MapAndSetClassesRoundTripWithTheirKeyRules) {
    DMap map;
    DMultiMap multiMap;
    DSet set;
    DMultiSet multiSet;
    // The repeated b separates the key rules: DMap and DSet end up with 2 entries, DMultiMap and
    // DMultiSet with 3.
    for (const char* k : {"b", "a", "b"}) {
        map.Put(Atom::String(k), Atom::String(std::string(k) + "!"));
        multiMap.Put(Atom::String(k), Atom::String(std::string(k) + "!"));
        set.Add(Atom::String(k));
        multiSet.Add(Atom::String(k));
    }
    for (const DInternalMap* original :
         std::vector<const DInternalMap*>{&map, &multiMap, &set, &multiSet}) {
        std::unique_ptr<TObject> back = ReadBytes(WriteObjectToBytes(original));
        auto& read = dynamic_cast<DInternalMap&>(*back);
        EXPECT_EQ(&read.ClassType(), &original->ClassType());
        ASSERT_EQ(read.Size(), original->Size());
        DIterator a = original->Start(), b = read.Start();
        // The sizes were asserted equal above, so b reaches the end together with a and only a
        // needs the test.
        for (; !a.AtEnd(); a.Advance(), b.Advance()) {
            EXPECT_EQ(a.Key(), b.Key());
            EXPECT_EQ(a.Value(), b.Value());
        }
    }
}

// Renders each entry as key=value in iteration order; both parts must be wide strings.
std::vector<std::u16string> MapEntries(const DInternalMap& map) {
    std::vector<std::u16string> out;
    for (DIterator it = map.Start(); !it.AtEnd(); it.Advance()) {
        out.push_back(it.Key().AsWideString() + u"=" + it.Value().AsWideString());
    }
    return out;
}

TEST_F(ObjStreamFormatTest, StreamOrderDoesNotMatterForMapsAndSets) {
    // Builds the same three pairs, b=1, a=2 and b=3, under either class name, so a different
    // result comes from the key rule alone. DMap keeps the last value given for b, while DMultiMap
    // keeps both in stream order.
    auto pairs = [](const char* cls) {
        StreamBytes b;
        b.Container(cls).I32(3);
        b.WideAtom(u"b").WideAtom(u"1").WideAtom(u"a").WideAtom(u"2").WideAtom(u"b").WideAtom(u"3");
        return b.Bytes();
    };
    using Texts = std::vector<std::u16string>;
    EXPECT_EQ(MapEntries(*ReadAs<DMap>(pairs("DMap"))), (Texts{u"a=2", u"b=3"}));
    EXPECT_EQ(MapEntries(*ReadAs<DMultiMap>(pairs("DMultiMap"))), (Texts{u"a=2", u"b=1", u"b=3"}));

    StreamBytes setBytes;
    setBytes.Container("DSet").I32(3);
    for (const char16_t* e : {u"b", u"a", u"b"}) {
        // A set record holds pairs like a map record, with the integer 0 as the value of each
        // element.
        setBytes.WideAtom(e).IntAtom(0);
    }
    auto set = ReadAs<DSet>(setBytes);
    ASSERT_TRUE(set);
    Texts elements;
    for (DIterator it = set->Start(); !it.AtEnd(); it.Advance()) {
        elements.push_back(it.CurrentAsWideString());
    }
    EXPECT_EQ(elements, (Texts{u"a", u"b"}));

    StreamBytes arrayBytes;
    // A sequence record holds bare atoms without values, and both their order and the repeated b
    // must survive.
    arrayBytes.Container("DArray").I32(3).WideAtom(u"b").WideAtom(u"a").WideAtom(u"b");
    auto array = ReadAs<DArray>(arrayBytes);
    ASSERT_TRUE(array);
    EXPECT_EQ(array->Size(), 3u);
    EXPECT_EQ(array->At(2).AsWideString(), u"b");
}

TEST_F(ObjStreamFormatTest, CountZeroOrBelowGivesAnEmptyContainer) {
    // Nothing follows the count in these bytes. A reader that took a negative count for a huge
    // unsigned one would run out of input and throw.
    for (int32_t count : {0, -1, INT32_MIN}) {
        auto map = ReadAs<DMap>(StreamBytes().Container("DMap").I32(count));
        ASSERT_TRUE(map);
        EXPECT_TRUE(map->Start().AtEnd());
        auto list = ReadAs<DList>(StreamBytes().Container("DList").I32(count));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Size(), 0u);
    }
}

TEST_F(ObjStreamFormatTest, WideStringsCarryTheirByteCount) {
    DArray array;
    array.Add(Atom::WideString(u"xyz"));
    array.Add(Atom::WideString(u""));
    const std::string bytes = WriteObjectToBytes(&array);
    // The length field counts bytes, not code units, so xyz carries 6. The empty string is spelled
    // out by hand: type word 15 and a length of 0, with no text after it.
    const std::string expected =
        StreamBytes().Container("DArray").I32(2).WideAtom(u"xyz").I16(15).I32(0);
    EXPECT_EQ(Hex(bytes), Hex(expected));
}

TEST_F(ObjStreamFormatTest, UnknownTypeWordsConsumeOnlyTheWord) {
    // Only the low byte of a type word becomes the code: -1 is 0xFFFF and gives 255, and 0x010F
    // gives 15. Yet 0x010F is not treated as a wide string with a length after it, as a plain 15
    // would be. If one of the first three words took further bytes, the integer 9 at the end would
    // be misread.
    const std::string bytes =
        StreamBytes().Container("DArray").I32(4).I16(20).I16(-1).I16(0x010F).IntAtom(9);
    auto array = ReadAs<DArray>(bytes);
    ASSERT_TRUE(array);
    ASSERT_EQ(array->Size(), 4u);
    EXPECT_EQ(array->At(0).Type(), 20);
    EXPECT_TRUE(array->At(0).HasNullValue());
    EXPECT_EQ(array->At(1).Type(), 255);
    EXPECT_EQ(array->At(2), Atom::WideString(u""));  // low byte 15, value empty
    EXPECT_EQ(array->At(3), Atom::Integer(9));
}

TEST_F(ObjStreamFormatTest, NilAndTrailingBytes) {
    // A single zero byte, a class name of length 0, is the whole record of a null object.
    EXPECT_EQ(ReadBytes(std::string(1, '\0')), nullptr);
    // The length 8 is given explicitly because the text starts with a zero byte, which would
    // otherwise end it at once.
    EXPECT_EQ(ReadBytes(std::string("\0garbage", 8)), nullptr);
    const std::string map = StreamBytes().Container("DMap").I32(1).WideAtom(u"k").WideAtom(u"v");
    auto withGarbage = ReadAs<DMap>(map + "\x07\xFF trailing garbage");
    ASSERT_TRUE(withGarbage);
    EXPECT_EQ(MapEntries(*withGarbage), MapEntries(*ReadAs<DMap>(map)));
    EXPECT_EQ(WriteObjectToBytes(nullptr), std::string(1, '\0'));
}

// A reader that knows the class it wants refuses another at its name: a head that claims a
// million entries and holds none fails on the class, never on the missing bytes.
TEST_F(ObjStreamFormatTest, ARootOfAnotherClassIsRefusedAtItsName) {
    // Reads with default options but names the class required at the root, which the other tests
    // leave open.
    const auto read = [](const std::string& bytes, const TClass& rootClass) {
        TMemoryStream stream(bytes);
        return ReadObjectFromStream(stream, {}, rootClass);
    };
    const std::string claims = StreamBytes().Container("DMultiMap").I32(1000000);
    ExpectThrowWith<TObjStreamException>([&] { read(claims, DSet::Class()); },
                                         "The stream holds a DMultiMap, not a DSet.");
    // Sharing the base DInternalMap is not enough: DMultiMap does not descend from DMap, so it is
    // refused as well.
    ExpectThrowWith<TObjStreamException>([&] { read(claims, DMap::Class()); },
                                         "The stream holds a DMultiMap, not a DMap.");
    // A derived class is the class; objects inside the root may be of any class; nil is nil.
    DMultiSet multiSet;
    multiSet.Add(Atom::WideString(u"A"));
    EXPECT_TRUE(dynamic_cast<DMultiSet*>(read(WriteObjectToBytes(&multiSet), DSet::Class()).get()));
    DMap outer;
    DArray inner;
    inner.Add(Atom::String("x"));
    // Puts an array inside the map. If the required class were applied to nested objects too, the
    // read below would fail at DArray.
    outer.Put(Atom::String("k"), Atom::Object(&inner));
    EXPECT_TRUE(read(WriteObjectToBytes(&outer), DMap::Class()));
    EXPECT_EQ(read(std::string(1, '\0'), DMap::Class()), nullptr);
}

TEST_F(ObjStreamFormatTest, ClassNamesMatchWithLetterCase) {
    ExpectThrowWith<Exception>([] { ReadBytes(StreamBytes().Container("dmap").I32(0)); },
                               "Cannot read - unregistered class (dmap).");
    // DVector is the base of a registered class, but the reader looks for the exact name among the
    // registered ones.
    ExpectThrowWith<Exception>([] { ReadBytes(StreamBytes().Container("DVector").I32(0)); },
                               "Cannot read - unregistered class (DVector).");
}

TEST_F(ObjStreamFormatTest, WritingAnUnregisteredClassFails) {
    DVector vector;  // on the chain of DArray, but not registered itself
    ExpectThrowWith<TObjStreamException>([&] { WriteObjectToBytes(&vector); },
                                         "Trying to write unregistered class (DVector).");
}

TEST_F(ObjStreamFormatTest, EmptyAndMissingFiles) {
    TempDir dir;
    const auto empty = dir.Write("empty.od", "");
    // An empty file lacks even the length byte of the class name, so the very first read fails.
    ExpectThrowWith<TObjStreamException>([&] { ReadObjectFromFile(empty); }, kFixedReadFailed);
    // Caught by hand because the test can't state the whole message; it only requires the file
    // name to appear somewhere in it.
    try {
        ReadObjectFromFile(dir.Path() / "missing.od");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("missing.od"), std::string::npos) << e.what();
    }
}

TEST_F(ObjStreamFormatTest, FileRoundTripAndStreamPosition) {
    TempDir dir;
    DMap map;
    for (int i = 0; i < 2000; ++i) {  // several buffer refills
        // The last unit, 0x100 + i, differs for each i, so all 2000 keys are distinct and no Put
        // replaces an earlier entry. The run before it is 1 to 50 letters long: i = 51 gives two
        // z's (51 % 26 = 25) followed by U+0133.
        map.Put(Atom::WideString(std::u16string(1 + i % 50, static_cast<char16_t>(u'a' + i % 26)) +
                                 static_cast<char16_t>(0x100 + i)),
                Atom::Integer(i));
    }
    const auto file = dir.Path() / "map.od";
    WriteObjectToFile(file, &map);
    auto read = std::unique_ptr<DMap>(dynamic_cast<DMap*>(ReadObjectFromFile(file).release()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Size(), map.Size());
    // Comparing the written bytes of both maps covers class, keys, values and order in one step.
    EXPECT_EQ(WriteObjectToBytes(read.get()), WriteObjectToBytes(&map));

    // Reading from a stream starts at its position and leaves the stream alive.
    TMemoryStream stream("prefix" + WriteObjectToBytes(&map));
    // The word prefix is 6 bytes long, so the stream now stands on the first byte of the record.
    stream.Seek(6, SeekOrigin::Begin);
    auto fromStream = ReadObjectFromStream(stream);
    EXPECT_EQ(dynamic_cast<DMap&>(*fromStream).Size(), map.Size());
    // Requires only that the position moved on, and leaves open where it ends up.
    EXPECT_GT(stream.Position(), 6);
}

TEST_F(ObjStreamFormatTest, UnstreamableAtomsFailWithTheirMessages) {
    const std::vector<std::pair<int16_t, std::string>> cases = {
        {5, "Can't stream raw pointers."},
        {8, "Can't write class objects."},
        {10, "Pointers to wide char not supported yet."},
        {13, "Variant not supported yet."},
        {14, "Interface not supported yet."},
    };
    for (const auto& [code, message] : cases) {
        // Each code is refused in both directions with the same message: here by the reader, on an
        // array whose single atom has that type word, and below by the writer. The lambda copies
        // code under its own name because C++17 does not allow a structured binding to be captured
        // directly.
        ExpectThrowWith<TObjStreamException>(
            [code = code] { ReadBytes(StreamBytes().Container("DArray").I32(1).I16(code)); },
            message);
        DArray array;
        array.Add(Atom::Reference(static_cast<uint8_t>(code), nullptr));
        ExpectThrowWith<TObjStreamException>([&] { WriteObjectToBytes(&array); }, message);
    }
}

TEST_F(ObjStreamFormatTest, TrackIdentityWritesSharedObjectsOnce) {
    DMap shared;
    shared.Put(Atom::String("k"), Atom::String("v"));
    DArray outer;
    outer.Add(Atom::Object(&shared));
    outer.Add(Atom::Object(&shared));
    outer.Add(Atom::Object(nullptr));
    outer.Add(Atom::Object(&outer));  // itself
    const std::string bytes = WriteObjectToBytes(&outer, TrackIdentity);

    // The map's record as it appears inside the array: the marker -1, the class head, a count of
    // 1, then key and value as 8-bit strings, each with type word 11 and a length of 1.
    const std::string sharedRecord =
        StreamBytes().I32(-1).Container("DMap").I32(1).I16(11).I32(1).Text("k").I16(11).I32(1).Text(
            "v");
    // With identity tracking, an int32 precedes or replaces each object: -1 announces a full
    // record, 2147483647 stands for null, and another number refers to an object already begun.
    // Numbers count from 0 in the order in which records start, so outer is 0 and shared is 1. The
    // second mention of shared thus shrinks to a 1, and the array's mention of itself to a 0.
    const std::string expected = StreamBytes()
                                     .I32(-1)
                                     .Container("DArray")
                                     .I32(4)
                                     .I16(7)
                                     .Text(sharedRecord)
                                     .I16(7)
                                     .I32(1)
                                     .I16(7)
                                     .I32(2147483647)
                                     .I16(7)
                                     .I32(0);
    EXPECT_EQ(Hex(bytes), Hex(expected));

    auto read = ReadAs<DArray>(bytes, TrackIdentity);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Size(), 4u);
    TObject* first = read->At(0).AsObject();
    ASSERT_NE(dynamic_cast<DMap*>(first), nullptr);
    EXPECT_EQ(read->At(1).AsObject(), first);
    EXPECT_EQ(read->At(2).AsObject(), nullptr);
    // The reference to number 0 comes up while the array is still being read, so the reader must
    // have numbered it before reading its entries.
    EXPECT_EQ(read->At(3).AsObject(), read.get());
    // Neither the second reference to the map nor the array's reference to itself may add an owned
    // object.
    EXPECT_EQ(read->AdoptedCount(), 1u);  // the shared map, owned once

    // A null root uses the same marker as a null entry, in place of the single zero byte written
    // without tracking.
    EXPECT_EQ(WriteObjectToBytes(nullptr, TrackIdentity), StreamBytes().I32(2147483647).Bytes());
    EXPECT_EQ(ReadBytes(StreamBytes().I32(2147483647), TrackIdentity), nullptr);
}

TEST_F(ObjStreamFormatTest, OutOfRangeIdentityIsReadAsAFullRecord) {
    // -1 is the regular marker. 5 and -7 refer to nothing, since no object has been read yet, and
    // they too are taken as the start of a full record and not as an error.
    for (int32_t identity : {-1, 5, -7}) {
        auto map =
            ReadAs<DMap>(StreamBytes().I32(identity).Container("DMap").I32(0), TrackIdentity);
        EXPECT_TRUE(map) << identity;
    }
}

TEST_F(ObjStreamFormatTest, NestedObjectsWithoutIdentityAreSeparateCopies) {
    DMap shared;
    DArray outer;
    outer.Add(Atom::Object(&shared));
    outer.Add(Atom::Object(&shared));
    auto read = ReadAs<DArray>(WriteObjectToBytes(&outer));
    ASSERT_TRUE(read);
    // Each reference was written out in full, so the reader builds two maps and the sharing is
    // lost. The array owns both of them, hence the count of 2.
    EXPECT_NE(read->At(0).AsObject(), read->At(1).AsObject());
    EXPECT_EQ(read->AdoptedCount(), 2u);
}

}  // namespace
}  // namespace persist
