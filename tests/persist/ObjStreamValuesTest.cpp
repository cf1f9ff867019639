// Value, array and block transfers, transfer procedures and the class registry.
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
using tests::StreamBytes;

// A two-level user class: TPoint3 -> TPoint -> TObject.
class TPoint : public TObject {
public:
    // The static local gives the class one descriptor with one address, built on first use; asking
    // for the parent's descriptor inside the initializer builds that one first.
    static const TClass& Class() {
        static const TClass c{"TPoint", &TObject::Class(), &MakeBlank<TPoint>};
        return c;
    }
    // Being virtual, it names the object's real class even through a TObject pointer.
    const TClass& ClassType() const override { return Class(); }
    int32_t x = 0, y = 0;
    // Not streamed: PointTransfer stores here the version it was called with, so that a test can
    // see it after reading.
    int32_t versionSeen = 0;
};

// Adds one field to TPoint. Its own procedure streams z alone and leaves x and y to the TPoint
// level.
class TPoint3 : public TPoint {
public:
    static const TClass& Class() {
        static const TClass c{"TPoint3", &TPoint::Class(), &MakeBlank<TPoint3>};
        return c;
    }
    const TClass& ClassType() const override { return Class(); }
    int32_t z = 0;
};

// Its procedure clears the continue flag: the TPoint level is not streamed.
class TFlatPoint : public TPoint {
public:
    // The parent is TPoint, so a walk up the classes would reach PointTransfer if it were not
    // stopped.
    static const TClass& Class() {
        static const TClass c{"TFlatPoint", &TPoint::Class(), &MakeBlank<TFlatPoint>};
        return c;
    }
    const TClass& ClassType() const override { return Class(); }
};

// Registered twice; the first registration wins.
class TTwice : public TObject {
public:
    static const TClass& Class() {
        static const TClass c{"TTwice", &TObject::Class(), &MakeBlank<TTwice>};
        return c;
    }
    const TClass& ClassType() const override { return Class(); }
};

// A class whose name has `Length` characters.
template <size_t Length>
class TLongName : public TObject {
public:
    // Each Length makes a class of its own, with its own descriptor and a name of that many
    // letters L.
    static const TClass& Class() {
        static const TClass c{std::string(Length, 'L'), &TObject::Class(), &MakeBlank<TLongName>};
        return c;
    }
    const TClass& ClassType() const override { return Class(); }
};

// One procedure serves both directions: when writing, the values come from the atoms; when
// reading, they are stored at the addresses. The two lists must therefore name the same fields in
// the same order. The continue flag is left as it came, so the walk goes on to the parent class.
void PointTransfer(TObject& object, TObjStream& stream, bool writing, int32_t version, bool&) {
    auto& p = dynamic_cast<TPoint&>(object);
    p.versionSeen = version;
    stream.TransferValues({Atom::Integer(p.x), Atom::Integer(p.y)}, {&p.x, &p.y}, writing);
}

// The cast is to a reference, so an object of another class throws std::bad_cast instead of being
// read as a TPoint3.
void Point3Transfer(TObject& object, TObjStream& stream, bool writing, int32_t, bool&) {
    auto& p = dynamic_cast<TPoint3&>(object);
    stream.TransferValue(Atom::Integer(p.z), &p.z, writing, AtomType::kInteger);
}

// Transfers nothing in either direction; its only effect is on the walk.
void FlatTransfer(TObject&, TObjStream&, bool, int32_t, bool& continueWalk) {
    continueWalk = false;
}

// The registry is reached through static functions of TObjStream and so is shared by all the tests
// here, not renewed for each of them.
class ObjStreamValuesTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The versions 3, 1 and 7 differ so that the
    // expected bytes show which level wrote which version word.
    static void SetUpTestSuite() {
        RegisterContainerClasses();
        TObjStream::RegisterStreamable(TPoint::Class(), &PointTransfer, 3);
        TObjStream::RegisterStreamable(TPoint3::Class(), &Point3Transfer, 1);
        TObjStream::RegisterStreamable(TFlatPoint::Class(), &FlatTransfer, 7);
        // A null procedure is allowed: such a level streams its version word and no fields. The
        // second call gives another version, so that a lookup shows which registration it found.
        TObjStream::RegisterStreamable(TTwice::Class(), nullptr, 1);
        TObjStream::RegisterStreamable(TTwice::Class(), nullptr, 2);
    }
};

TEST_F(ObjStreamValuesTest, LevelsFromOwnClassToRoot) {
    TPoint3 p;
    p.x = 1;
    p.y = 2;
    p.z = 3;
    const std::string bytes = WriteObjectToBytes(&p);
    // The class name comes once, then each level writes its version and its fields, the derived
    // class first: version 1 and z = 3 for TPoint3, then version 3, x = 1 and y = 2 for TPoint.
    EXPECT_EQ(bytes, StreamBytes().ClassName("TPoint3").I32(1).I32(3).I32(3).I32(1).I32(2).Bytes());
    auto back = tests::ReadBytes(bytes);
    auto& q = dynamic_cast<TPoint3&>(*back);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, 2);
    EXPECT_EQ(q.z, 3);
    EXPECT_EQ(q.versionSeen, 3);

    // A version read from the stream reaches the procedure as it is.
    auto older = tests::ReadBytes(StreamBytes().ClassName("TPoint").I32(9).I32(4).I32(5));
    // The registered version is 3, yet 9 is neither refused nor replaced; dealing with other
    // versions is up to the procedure.
    EXPECT_EQ(dynamic_cast<TPoint&>(*older).versionSeen, 9);
}

// The level's own version word, 7, is still written, but no TPoint version and no coordinates
// follow. The x of 5 is thus lost, and the object read back has the initial 0.
TEST_F(ObjStreamValuesTest, ClearingTheContinueFlagEndsTheWalk) {
    TFlatPoint p;
    p.x = 5;
    const std::string bytes = WriteObjectToBytes(&p);
    EXPECT_EQ(bytes, StreamBytes().ClassName("TFlatPoint").I32(7).Bytes());
    auto back = tests::ReadBytes(bytes);
    EXPECT_EQ(dynamic_cast<TFlatPoint&>(*back).x, 0);
}

TEST_F(ObjStreamValuesTest, RegistryTakesTheFirstMatch) {
    const TStreamRegistration* r = TObjStream::FindRegistration(TTwice::Class());
    ASSERT_NE(r, nullptr);
    // Version 1 is from the first call in SetUpTestSuite; the later 2 neither replaces it nor
    // raises an error, and the version word written below is 1 as well.
    EXPECT_EQ(r->version, 1);
    EXPECT_EQ(r->classType, &TTwice::Class());
    TTwice t;
    EXPECT_EQ(WriteObjectToBytes(&t), StreamBytes().ClassName("TTwice").I32(1).Bytes());
    // Three cases to keep apart: a class with no registration gives null, DMap has a registration
    // without a procedure, and DInternalMap has one with a procedure.
    EXPECT_EQ(TObjStream::FindRegistration(DVector::Class()), nullptr);
    EXPECT_EQ(TObjStream::FindRegistration(DMap::Class())->transfer, nullptr);
    EXPECT_NE(TObjStream::FindRegistration(DInternalMap::Class())->transfer, nullptr);
}

// A class name is streamed behind its length in one byte.
TEST_F(ObjStreamValuesTest, AClassNameOfTheMostCharactersStreamsAndOneMoreDoesNot) {
    // Both registrations succeed, the 256-character name included; its length is refused only when
    // an object of the class is written.
    TObjStream::RegisterStreamable(TLongName<255>::Class(), nullptr, 1);
    TObjStream::RegisterStreamable(TLongName<256>::Class(), nullptr, 1);
    TLongName<255> longest;
    EXPECT_EQ(WriteObjectToBytes(&longest),
              StreamBytes().ClassName(std::string(255, 'L')).I32(1).Bytes());
    TLongName<256> tooLong;
    ExpectThrowWith<TObjStreamException>(
        [&] { WriteObjectToBytes(&tooLong); },
        "Class name cannot be streamed (" + std::string(256, 'L') + ").");
}

// Writes one value of each streamable kind, compares the bytes with a layout built by hand, then
// reads that layout back into variables of the matching types.
TEST_F(ObjStreamValuesTest, ValuesOfEveryKindRoundTripWithoutTypeWords) {
    TMemoryStream memory;
    int32_t i = -7;
    bool b = true;
    uint8_t c = 'q';
    ExtendedBytes e = Atom::Extended(0.5L).AsExtended();
    // A slot for the longest short string: the length byte and 255 characters.
    uint8_t shortString[256] = {};
    std::string s = "eight";
    int64_t currency = -42;
    char16_t wc = u'\u017E';
    std::u16string ws = u"wide";
    uint32_t raw4 = 0xA1B2C3D4;
    uint64_t raw8 = 0x0102030405060708ULL;
    const std::vector<Atom> values = {
        Atom::Integer(i),        Atom::Boolean(b),     Atom::Char(c),    Atom::Extended(e),
        Atom::ShortString("ss"), Atom::CString("cs"),  Atom::String(s),  Atom::Currency(currency),
        Atom::WideChar(wc),      Atom::WideString(ws), Atom::OfType(16),
    };
    // The target for the C string when reading; its buffer is made by the transfer and freed by
    // this pointer.
    std::unique_ptr<char[]> cString;
    {
        // The inner block ends the stream object's life before the bytes in memory are looked at.
        TObjStream out(&memory, false);
        // When writing these kinds, the values come from the atoms, so null addresses will do; the
        // list must still be as long as the values.
        out.TransferValues(values, std::vector<void*>(values.size(), nullptr), true);
    }
    // The two raw overrides take their bytes from the target address when writing.
    TMemoryStream raw;
    {
        TObjStream out(&raw, false);
        // The atoms are mere placeholders here: override -2 takes four bytes from its address and
        // -3 takes eight.
        out.TransferValuesAs({Atom(), Atom()}, {&raw4, &raw8}, {-2, -3}, true);
    }
    EXPECT_EQ(raw.Bytes(), StreamBytes().Raw(&raw4, 4).Raw(&raw8, 8).Bytes());

    // The length of a short string takes one byte, that of the other strings four. For the wide
    // string it counts bytes, not characters: the four characters of "wide" give 8. The atom of
    // code 16 at the end of the list adds nothing.
    const std::string expected = StreamBytes()
                                     .I32(-7)
                                     .U8(1)
                                     .U8('q')
                                     .Raw(e.data(), 10)
                                     .U8(2)
                                     .Text("ss")
                                     .I32(2)
                                     .Text("cs")
                                     .I32(5)
                                     .Text("eight")
                                     .I64(-42)
                                     .Raw(&wc, 2)
                                     .I32(8)
                                     .Raw(ws.data(), 8);
    EXPECT_EQ(memory.Bytes(), expected);

    int32_t ri = 0;
    bool rb = false;
    uint8_t rc = 0;
    ExtendedBytes re{};
    std::string rs;
    int64_t rcur = 0;
    char16_t rwc = 0;
    std::u16string rws;
    TMemoryStream in(expected);
    TObjStream reader(&in, false);
    // When reading, only the codes of the atoms matter: they tell how to take the bytes, and their
    // zero and empty values are not used.
    reader.TransferValues(
        {Atom::Integer(0), Atom::Boolean(false), Atom::Char(0), Atom::Extended(ExtendedBytes{}),
         Atom::ShortString(""), Atom::CString(""), Atom::String(""), Atom::Currency(0),
         Atom::WideChar(0), Atom::WideString(u"")},
        {&ri, &rb, &rc, &re, shortString, &cString, &rs, &rcur, &rwc, &rws}, false);
    EXPECT_EQ(ri, i);
    EXPECT_EQ(rb, b);
    EXPECT_EQ(rc, c);
    EXPECT_EQ(re, e);
    // The slot keeps the streamed form, with the length in byte 0 and the characters from byte 1
    // on.
    EXPECT_EQ(shortString[0], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shortString + 1), 2), "ss");
    // The stream holds a length and two characters but no end mark, so the reader must add the
    // closing zero that this comparison needs.
    EXPECT_STREQ(cString.get(), "cs");
    EXPECT_EQ(rs, s);
    EXPECT_EQ(rcur, currency);
    EXPECT_EQ(rwc, wc);
    EXPECT_EQ(rws, ws);
    // Nothing left over means that each kind took just as many bytes as it had written.
    EXPECT_EQ(reader.Remaining(), 0);
}

TEST_F(ObjStreamValuesTest, ValueMessages) {
    // Sixteen zero bytes give the reads something to take, so a refusal is not mistaken for the
    // end of the data.
    TMemoryStream memory(std::string(16, '\0'));
    TObjStream stream(&memory, false);
    int target = 0;
    // Too few addresses here and too many in the next call; both are refused, with slightly
    // different messages.
    ExpectThrowWith<AssertionFailure>([&] { stream.TransferValues({Atom()}, {}, true); },
                                      "The number of addresses must match the number of items");
    ExpectThrowWith<AssertionFailure>(
        [&] {
            stream.TransferValuesAs({Atom()}, {&target, &target}, {}, false);
        },
        "Number of addresses must match number of items");
    // Each entry has a type code, then the message when writing and the message when reading.
    const std::vector<std::tuple<int, std::string, std::string>> refusals = {
        {5, "Can't stream raw pointers.", "Can't read in pointers."},
        {8, "Can't write class objects.", "Can't read in class objects."},
        {10, "Pointers to wide char not supported yet.", "Can't read in pointers to wide char."},
        {13, "Variant not supported yet.", "Can't read in variants."},
        {14, "Interface not supported yet.", "Can't read in interfaces."},
    };
    for (const auto& [code, writeMessage, readMessage] : refusals) {
        // Reference makes an atom of a code that has no working transfer; the null pointer is
        // enough, as the code alone brings the refusal.
        const Atom value = Atom::Reference(static_cast<uint8_t>(code), nullptr);
        // The copy in the capture is needed because C++17 does not let a lambda capture a
        // structured binding by reference.
        ExpectThrowWith<TObjStreamException>(
            [&, code = code] { stream.TransferValue(value, &target, true, code); }, writeMessage);
        ExpectThrowWith<TObjStreamException>(
            [&, code = code] { stream.TransferValue(value, &target, false, code); }, readMessage);
        for (bool writing : {true, false}) {  // arrays refuse with one message both ways
            ExpectThrowWith<TObjStreamException>(
                [&] { stream.TransferArrayValues({value}, {&target}, {0}, writing); },
                writeMessage);
        }
    }
    // Wide strings transfer as single values but not as arrays, so this code is refused here only.
    ExpectThrowWith<TObjStreamException>(
        [&] { stream.TransferArrayValues({Atom::WideString(u"")}, {&target}, {0}, false); },
        "Wide string not supported yet.");
}

// Writes five arrays with one call, reads them back with the other call, then checks that a wrong
// count is refused.
TEST_F(ObjStreamValuesTest, ArraysCarryTheirCount) {
    int32_t ints[3] = {1, -2, 3};
    bool flags[2] = {true, false};
    std::string texts[2] = {"a", "bc"};
    char16_t wide[2] = {u'x', u'\u010D'};
    int32_t none[1] = {0};
    TMemoryStream memory;
    {
        TObjStream out(&memory, false);
        // The override list is empty, so each array keeps its own code. The next list has the
        // number of elements of each array, in the same order.
        out.TransferArrayValuesAs({Atom::Integer(0), Atom::Boolean(false), Atom::String(""),
                                   Atom::WideChar(0), Atom::OfType(16)},
                                  {ints, flags, texts, wide, none}, {}, {3, 2, 2, 2, 1}, true);
    }
    // Each array starts with a four-byte count of its elements, and each string in an array has
    // its own length as well. The array of code 16 writes its count of 1 and no element after it.
    const std::string expected = StreamBytes()
                                     .I32(3)
                                     .I32(1)
                                     .I32(-2)
                                     .I32(3)
                                     .I32(2)
                                     .U8(1)
                                     .U8(0)
                                     .I32(2)
                                     .I32(1)
                                     .Text("a")
                                     .I32(2)
                                     .Text("bc")
                                     .I32(2)
                                     .Raw(wide, 4)
                                     .I32(1);
    EXPECT_EQ(memory.Bytes(), expected);

    int32_t rints[3] = {};
    bool rflags[2] = {};
    std::string rtexts[2];
    char16_t rwide[2] = {};
    // The same memory stream is read next, and writing has left its position at the end.
    memory.Seek(0, SeekOrigin::Begin);
    TObjStream in(&memory, false);
    // This form has no override list, yet it reads what TransferArrayValuesAs wrote, since the
    // format is the same.
    in.TransferArrayValues({Atom::Integer(0), Atom::Boolean(false), Atom::String(""),
                            Atom::WideChar(0), Atom::OfType(16)},
                           {rints, rflags, rtexts, rwide, none}, {3, 2, 2, 2, 1}, false);
    EXPECT_EQ(std::vector<int32_t>(rints, rints + 3), std::vector<int32_t>(ints, ints + 3));
    EXPECT_TRUE(rflags[0]);
    EXPECT_FALSE(rflags[1]);
    EXPECT_EQ(rtexts[1], "bc");
    EXPECT_EQ(rwide[1], u'\u010D');

    // The stream announces 2 elements while the caller expects 3. The count must match exactly;
    // the reader does not settle for the smaller number.
    TMemoryStream wrong(StreamBytes().I32(2).I32(1).I32(2).Bytes());
    TObjStream reader(&wrong, false);
    ExpectThrowWith<TObjStreamException>(
        [&] { reader.TransferArrayValues({Atom::Integer(0)}, {rints}, {3}, false); },
        "object count differs from expected.");
}

TEST_F(ObjStreamValuesTest, OverridesApplyWhereTheListHasAnEntry) {
    std::string text;
    int32_t second = 0, third = 0;
    TMemoryStream memory(StreamBytes().I32(2).Text("hi").I32(5).I32(6).Bytes());
    TObjStream in(&memory, false);
    // The first item is an integer read as a string, so it takes the length 2 and "hi". The second
    // has an entry that changes nothing, and the third lies past the end of the list; both stay
    // integers and get 5 and 6.
    in.TransferValuesAs({Atom::Integer(0), Atom::Integer(0), Atom::Integer(0)},
                        {&text, &second, &third}, {AtomType::kString, AtomType::kNoOverride},
                        false);
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(second, 5);
    EXPECT_EQ(third, 6);
    EXPECT_EQ(in.Remaining(), 0);
}

// Short strings lie in 256-byte slots of which only the used characters are streamed,
// extended reals in 10-byte slots; the raw kinds are overrides.
TEST_F(ObjStreamValuesTest, ArraysOfSlotsAndFixedWidths) {
    // Byte 0 of each slot is the length: the first holds "ab", the second "c", and the rest of the
    // 256 bytes is unused.
    uint8_t shortStrings[2][256] = {};
    shortStrings[0][0] = 2;
    std::memcpy(&shortStrings[0][1], "ab", 2);
    shortStrings[1][0] = 1;
    shortStrings[1][1] = 'c';
    const ExtendedBytes reals[2] = {Atom::Extended(1.0L).AsExtended(),
                                    Atom::Extended(-0.5L).AsExtended()};
    const int64_t currency[2] = {-1, INT64_C(1) << 40};
    const uint64_t raw8[1] = {0x0102030405060708ULL};
    const uint32_t raw4[2] = {7, 0xFFFFFFFF};
    const uint8_t chars[3] = {'x', 0, 0xFF};
    // The two default atoms only hold places for the raw arrays, whose kinds come from the
    // overrides at the same positions.
    const std::vector<Atom> kinds = {
        Atom::ShortString(""), Atom::Extended(ExtendedBytes{}), Atom::Currency(0), Atom(), Atom(),
        Atom::Char(0)};
    // No override entry for the last array: it keeps its own code.
    const std::vector<int> overrides = {-1, -1, -1, AtomType::kRaw8, AtomType::kRaw4};
    const std::vector<int32_t> counts = {2, 2, 2, 1, 2, 3};

    TMemoryStream memory;
    {
        TObjStream out(&memory, false);
        // The address list is shared by both directions and takes pointers to non-const data,
        // hence the casts; this call writes and so only reads the arrays.
        out.TransferArrayValuesAs(
            kinds,
            {shortStrings, const_cast<ExtendedBytes*>(reals), const_cast<int64_t*>(currency),
             const_cast<uint64_t*>(raw8), const_cast<uint32_t*>(raw4), const_cast<uint8_t*>(chars)},
            overrides, counts, true);
    }
    // The two short strings take 3 and 2 bytes after their count, not 512. The reals follow each
    // other without gaps, 20 bytes for two. The raw value 0xFFFFFFFF has the same four bytes as
    // the integer -1.
    const std::string expected = StreamBytes()
                                     .I32(2)
                                     .U8(2)
                                     .Text("ab")
                                     .U8(1)
                                     .Text("c")
                                     .I32(2)
                                     .Raw(reals, 20)
                                     .I32(2)
                                     .I64(-1)
                                     .I64(INT64_C(1) << 40)
                                     .I32(1)
                                     .Raw(raw8, 8)
                                     .I32(2)
                                     .I32(7)
                                     .I32(-1)
                                     .I32(3)
                                     .U8('x')
                                     .U8(0)
                                     .U8(0xFF);
    EXPECT_EQ(memory.Bytes(), expected);

    uint8_t rShort[2][256] = {};
    ExtendedBytes rReals[2] = {};
    int64_t rCurrency[2] = {};
    uint64_t rRaw8[1] = {};
    uint32_t rRaw4[2] = {};
    uint8_t rChars[3] = {};
    memory.Seek(0, SeekOrigin::Begin);
    TObjStream in(&memory, false);
    // Reading needs the same kinds, overrides and counts as writing: the stream names no types, so
    // a different list would take the bytes wrongly.
    in.TransferArrayValuesAs(kinds, {rShort, rReals, rCurrency, rRaw8, rRaw4, rChars}, overrides,
                             counts, false);
    // The literal is split because a hex escape takes all the hex digits that follow: in one
    // piece, the letters a and b would become part of the number.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&rShort[0][0]), 3),
              "\x02"
              "ab");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&rShort[1][0]), 2),
              "\x01"
              "c");
    // The last element of each array is compared, since a wrong step between elements would show
    // there.
    EXPECT_EQ(rReals[1], reals[1]);
    EXPECT_EQ(rCurrency[1], currency[1]);
    EXPECT_EQ(rRaw8[0], raw8[0]);
    EXPECT_EQ(rRaw4[1], raw4[1]);
    EXPECT_EQ(rChars[2], 0xFF);
    EXPECT_EQ(in.Remaining(), 0);
}

// Each element of an object array is written as a full object record, the same bytes that
// WriteObjectToBytes gives. A null pointer is a single 0 byte.
TEST_F(ObjStreamValuesTest, ObjectArraysHoldObjectRecords) {
    DMap map;
    map.Put(Atom::String("k"), Atom::String("v"));
    TObject* objects[2] = {&map, nullptr};
    TMemoryStream memory;
    {
        TObjStream out(&memory, false);
        out.TransferArrayValues({Atom::Object(nullptr)}, {objects}, {2}, true);
    }
    EXPECT_EQ(memory.Bytes(), StreamBytes().I32(2).Text(WriteObjectToBytes(&map)).U8(0).Bytes());

    TObject* read[2] = {};
    memory.Seek(0, SeekOrigin::Begin);
    TObjStream in(&memory, false);  // the objects read belong to it
    in.TransferArrayValues({Atom::Object(nullptr)}, {read}, {2}, false);
    // The pointer is borrowed from the stream, so it is used only while `in` still exists.
    auto* readMap = dynamic_cast<DMap*>(read[0]);
    ASSERT_NE(readMap, nullptr);
    EXPECT_EQ(readMap->Find(Atom::String("k")).CurrentAsString(), "v");
    EXPECT_EQ(read[1], nullptr);
}

// Reading fills storage that holds no values yet; only the stream's bytes may decide them,
// and any byte but 0 reads as true.
TEST_F(ObjStreamValuesTest, BooleanArraysReadIntoFreshStorage) {
    // Plain bytes aligned for bool stand in for memory in which no bool has been set.
    alignas(bool) unsigned char storage[3];
    std::memset(storage, 0x5A, sizeof storage);  // not a valid bool value
    auto* flags = reinterpret_cast<bool*>(storage);
    // The element 2 is the telling one: it must be stored as 1, not copied as it is.
    TMemoryStream memory(StreamBytes().I32(3).U8(2).U8(0).U8(1).Bytes());
    TObjStream in(&memory, false);
    in.TransferArrayValues({Atom::Boolean(false)}, {flags}, {3}, false);
    // Compares the bytes themselves, because a bool holding 2 could still pass a test for true.
    EXPECT_EQ(std::vector<unsigned char>(storage, storage + 3),
              (std::vector<unsigned char>{1, 0, 1}));
}

// Blocks are bare bytes: neither a count nor a length is written, so the reader must pass the same
// sizes, 3 and 2, to find where each block ends.
TEST_F(ObjStreamValuesTest, BlocksAndFixedReads) {
    char a[3] = {'x', 'y', 'z'};
    char b[2] = {'1', '2'};
    TMemoryStream memory;
    {
        TObjStream out(&memory, false);
        out.TransferBlocks({a, b}, {3, 2}, true);
    }
    EXPECT_EQ(memory.Bytes(), "xyz12");
    memory.Seek(0, SeekOrigin::Begin);
    char ra[3], rb[3];
    TObjStream in(&memory, false);
    in.TransferBlocks({ra, rb}, {3, 2}, false);
    EXPECT_EQ(std::string(ra, 3), "xyz");
    EXPECT_EQ(std::string(rb, 2), "12");
    // All five bytes are used up, so a fixed read of one more must throw instead of returning
    // short.
    ExpectThrowWith<TObjStreamException>([&] { in.ReadFixed(ra, 1); }, kFixedReadFailed);
}

// The caller passes the procedure for the object's own level instead of the registered one; the
// levels above still use the registry.
TEST_F(ObjStreamValuesTest, WriteObjectWithPairsWithReadObjectWith) {
    TPoint3 p;
    p.x = 10;
    p.y = 20;
    p.z = 30;
    TMemoryStream memory;
    {
        TObjStream out(&memory, false);
        // The version 5 goes to the procedure only. In the bytes, z = 30 follows the class name at
        // once, and the 3 after it belongs to TPoint.
        out.WriteObjectWith(&p, &Point3Transfer, 5);
    }
    // The own level has no version word; the TPoint level has its registered version.
    EXPECT_EQ(memory.Bytes(),
              StreamBytes().ClassName("TPoint3").I32(30).I32(3).I32(10).I32(20).Bytes());
    memory.Seek(0, SeekOrigin::Begin);
    // The object is filled in place, not created by the stream, so its class must match the name
    // in the stream.
    TPoint3 q;
    int32_t version = 5;
    TObjStream in(&memory, false);
    in.ReadObjectWith(q, &Point3Transfer, version);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 20);
    EXPECT_EQ(q.z, 30);
    // The version goes in as 5 for the own level and comes back as 3, the word read for the TPoint
    // level.
    EXPECT_EQ(version, 3);

    memory.Seek(0, SeekOrigin::Begin);
    // The stream holds a TPoint3, and an object of its parent class is not accepted in its place.
    // The name in the message is the one from the stream.
    TPoint wrongClass;
    TObjStream again(&memory, false);
    ExpectThrowWith<TObjStreamException>(
        [&] { again.ReadObjectWith(wrongClass, &PointTransfer, version); },
        "Class name differs from expected (TPoint3).");
}

// With TrackIdentity, each object written gets a number, and writing it again writes only that
// number.
TEST_F(ObjStreamValuesTest, ClearIdentitiesStartsTheTableAfresh) {
    DMap map;
    TMemoryStream memory;
    {
        TObjStream out(&memory, false, TrackIdentity);
        out.WriteObject(&map);
        out.WriteObject(&map);
        out.ClearIdentities();
        out.WriteObject(&map);
    }
    const std::string record = StreamBytes().Container("DMap").I32(0);
    // -1 announces a new object and its record follows; 0 refers back to the first object in the
    // table. After the clearing, the same map counts as new and is written in full again.
    EXPECT_EQ(memory.Bytes(),
              StreamBytes().I32(-1).Text(record).I32(0).I32(-1).Text(record).Bytes());

    // Reading: the second top-level reference names an object already handed out.
    memory.Seek(0, SeekOrigin::Begin);
    TObjStream in(&memory, false, TrackIdentity);
    auto first = in.ReadObject();
    EXPECT_NE(first, nullptr);
    // The 0 in the stream yields the very object read before, not a second copy of it.
    EXPECT_EQ(in.ReadReference(), first.get());
    // The reader must clear at the same point as the writer, because the numbers start again from
    // 0 there.
    in.ClearIdentities();
    auto third = in.ReadObject();
    EXPECT_NE(third, nullptr);
    // The first object is still held at this point, so the third cannot have been given its
    // address by chance.
    EXPECT_NE(third, first);
}

}  // namespace
}  // namespace persist
