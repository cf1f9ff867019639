// Lengths, counts and nesting in a stream are outside input: a damaged or hostile stream
// fails with an exception, allocates nothing it cannot fill and leaks nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "PersistTestSupport.h"
#include "common/BoundedRun.h"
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

// Counts its live instances, to see that failed reads destroy what they made.
class TCounted : public DList {
public:
    // Counts construction here and destruction below, so `live` is the number of instances that
    // exist at the moment.
    TCounted() { ++live; }
    ~TCounted() override { --live; }
    static const TClass& Class() {
        static const TClass c{"TCounted", &DList::Class(), &MakeBlank<TCounted>};
        return c;
    }
    const TClass& ClassType() const override { return Class(); }
    // Shared by the tests in the process, so a test that uses it sets it to 0 first.
    static inline int live = 0;
};

class StreamFaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterContainerClasses();
        // Without a procedure this level is just a version word; the elements come from the
        // sequence level it inherits.
        TObjStream::RegisterStreamable(TCounted::Class(), nullptr, 1);
    }
};

// A TCounted record header (its own, the DList and the DSequence level) and its count.
StreamBytes Counted(int32_t count) {
    // Writes the count but no elements: the caller appends that many atoms, or fewer to get a
    // truncated stream.
    StreamBytes b;
    b.ClassName("TCounted").I32(1).I32(1).I32(1).I32(count);
    return b;
}

const std::string kEmptyArray = StreamBytes().Container("DArray").I32(0);

// `depth` objects: arrays, each holding the next as its one object atom, then `innermost`.
std::string NestedArrays(int depth, const std::string& innermost = kEmptyArray) {
    StreamBytes b;
    // Starts at 1 because `innermost` is itself a level: depth 3 gives two enclosing arrays and
    // then the innermost record. Each array announces one element of type 7, an object, whose
    // record follows at once.
    for (int i = 1; i < depth; ++i) {
        b.Container("DArray").I32(1).I16(7);
    }
    b.Text(innermost);
    return b;
}

TEST_F(StreamFaultsTest, LengthsBeyondTheStreamFailBeforeAllocating) {
    // Most lengths here are huge, but two cases miss by little: a string of 4 with three
    // characters left, and a map of two entries with the bytes of one. A check against an absolute
    // limit would let those two pass.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"wide string", StreamBytes().Container("DArray").I32(1).I16(15).I32(0x7FFFFFFE)},
        {"8-bit string", StreamBytes().Container("DArray").I32(1).I16(11).I32(0x7FFFFFFF)},
        {"C string", StreamBytes().Container("DArray").I32(1).I16(6).I32(0x7FFFFFFF)},
        {"just too long", StreamBytes().Container("DArray").I32(1).I16(11).I32(4).Text("abc")},
        {"sequence count", StreamBytes().Container("DList").I32(0x7FFFFFFF).IntAtom(1)},
        {"map count", StreamBytes().Container("DMap").I32(1 << 30).IntAtom(1).IntAtom(2)},
        {"count past bytes", StreamBytes().Container("DMap").I32(2).IntAtom(1).IntAtom(2)},
    };
    // Far below every hostile length: an allocation of it ends the child as out of memory.
    const tests::Bounds bounds{std::chrono::seconds(10), int64_t{64} << 20};
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Runs in a child under the time and memory bounds, so a runaway allocation cannot take
        // the test program with it. The empty text stands for the expected failure; other text
        // says what happened instead. The copy `b` is needed because a structured binding cannot
        // be captured directly before C++20.
        const auto result = tests::RunBounded(bounds, [&, b = bytes]() -> std::string {
            try {
                ReadBytes(b);
                return "no exception";
            } catch (const TObjStreamException& error) {
                return error.what() == kFixedReadFailed ? "" : error.what();
            }
        });
        EXPECT_TRUE(result.Passed()) << result;
    }
}

TEST_F(StreamFaultsTest, ValueTransfersCheckLengthsToo) {
    // The announced length is even, so the test for odd byte counts cannot fail first; what is
    // wrong is that only two bytes follow.
    TMemoryStream memory(StreamBytes().I32(0x7FFFFFFE).Text("ab"));
    TObjStream stream(&memory, false);
    std::u16string target;
    ExpectThrowWith<TObjStreamException>(
        [&] { stream.TransferValue(Atom::WideString(u""), &target, false, 15); }, kFixedReadFailed);
}

TEST_F(StreamFaultsTest, EveryTruncationFails) {
    // The content mixes strings of several kinds, fixed-width values and a nested map, so the cuts
    // fall inside lengths, type words, text and object records.
    DMap inner;
    inner.Put(Atom::String("key"), Atom::Currency(5));
    DArray outer;
    outer.Add(Atom::WideString(u"text"));
    outer.Add(Atom::Object(&inner));
    outer.Add(Atom::ShortString("s"));
    outer.Add(Atom::Extended(1.5L));
    // Both formats are cut, since tracking identities adds index words to the stream.
    for (TObjStreamOptions options : {TObjStreamOptions{}, TObjStreamOptions{TrackIdentity}}) {
        const std::string whole = WriteObjectToBytes(&outer, options);
        // Stops before the full length, so each prefix is a real truncation, starting with the
        // empty stream. The complete bytes are read afterwards to show that the cut was the cause.
        for (size_t n = 0; n < whole.size(); ++n) {
            EXPECT_THROW(ReadBytes(whole.substr(0, n), options), TObjStreamException)
                << "cut at " << n << " of " << whole.size();
        }
        EXPECT_NE(ReadBytes(whole, options), nullptr);
    }
}

TEST_F(StreamFaultsTest, DeepNestingReadsUpToTheBound) {
    auto array = ReadAs<DArray>(NestedArrays(kMaxObjectNesting));
    ASSERT_TRUE(array);
    // The outermost array owns the objects nested at any depth below it, which is the bound less
    // itself.
    EXPECT_EQ(array->AdoptedCount(), static_cast<size_t>(kMaxObjectNesting - 1));
    int depth = 1;
    // Starts at 1 for the outermost array and adds one for each step inwards, ending at the
    // innermost array, which is empty. The null check in the body comes before the loop condition
    // uses the pointer again.
    for (const DArray* a = array.get(); a->Size() == 1; ++depth) {
        a = dynamic_cast<const DArray*>(a->At(0).AsObject());
        ASSERT_NE(a, nullptr);
    }
    EXPECT_EQ(depth, kMaxObjectNesting);
    // Keeps the bound from being lowered so far that legitimately deep structures no longer load.
    EXPECT_GE(kMaxObjectNesting, 1000);
}

TEST_F(StreamFaultsTest, NestingBeyondTheBoundFails) {
    const std::string message =
        "Objects nested too deeply (more than " + std::to_string(kMaxObjectNesting) + " levels).";
    // One level too many tests the exact edge; 200000 levels would endanger the call stack if the
    // depth were checked only after the recursion.
    for (int depth : {kMaxObjectNesting + 1, 200000}) {
        TCounted::live = 0;
        ExpectThrowWith<TObjStreamException>([&] { ReadBytes(NestedArrays(depth, Counted(0))); },
                                             message);
    }
    // Writing a structure that deep (here: a cycle without identities) fails the same way.
    DArray cycle;
    // The array contains itself. Without identity tracking each visit starts a new record, so the
    // nesting bound is what ends the writing.
    cycle.Add(Atom::Object(&cycle));
    ExpectThrowWith<TObjStreamException>([&] { WriteObjectToBytes(&cycle); }, message);
}

TEST_F(StreamFaultsTest, ContainerLevelOfAnotherVersionFails) {
    // The first word is the version of DMap itself and is fine; the 2 belongs to the next level,
    // and the message names that level's class. In the second case the 0 is likewise the DSequence
    // word.
    ExpectThrowWith<TObjStreamException>(
        [] { ReadBytes(StreamBytes().ClassName("DMap").I32(1).I32(2).I32(0)); },
        "Unsupported DInternalMap version (2).");
    ExpectThrowWith<TObjStreamException>(
        [] { ReadBytes(StreamBytes().ClassName("DArray").I32(1).I32(0).I32(0)); },
        "Unsupported DSequence version (0).");
}

TEST_F(StreamFaultsTest, OddWideStringByteCountFails) {
    // Three bytes cannot be a whole number of two-byte characters. All three are present, so the
    // failure is due to the odd count and not to a short stream.
    ExpectThrowWith<TObjStreamException>(
        [] { ReadBytes(StreamBytes().Container("DArray").I32(1).I16(15).I32(3).Text("abc")); },
        "Odd wide string byte count (3).");
}

TEST_F(StreamFaultsTest, SetEntryWithAValueFails) {
    for (const char* cls : {"DSet", "DMultiSet"}) {
        // The two values fail for different reasons: the integer 1 has the right type but is not
        // 0, and the empty wide string is empty but not an integer.
        for (const std::string& value :
             {StreamBytes().IntAtom(1).Bytes(), StreamBytes().WideAtom(u"").Bytes()}) {
            const std::string bytes =
                StreamBytes().Container(cls).I32(1).WideAtom(u"a").Text(value);
            ExpectThrowWith<AssertionFailure>(
                [&] { ReadBytes(bytes); },
                "A set entry must carry the empty integer atom as its value.");
        }
    }
}

TEST_F(StreamFaultsTest, AbstractRegisteredClassesCannotBeRead) {
    // The class is registered, so the name is found, but no instance of it can be made.
    ExpectThrowWith<TObjStreamException>(
        [] { ReadBytes(StreamBytes().ClassName("DInternalMap").I32(1).I32(0)); },
        "Cannot create an instance of class (DInternalMap).");
}

TEST_F(StreamFaultsTest, FailedReadsDestroyWhatTheyMade) {
    TCounted::live = 0;
    // Three objects read, then the stream ends inside the fourth.
    StreamBytes b = Counted(3);
    b.I16(7).Text(Counted(0).Bytes());
    b.I16(7).Text(Counted(0).Bytes());
    // The third element is a list whose one string announces nine characters with none behind it.
    // The failure thus strikes while both the root list and this element are unfinished, and
    // finished siblings exist beside them.
    b.I16(7).Text(Counted(1).Bytes()).I16(11).I32(9);
    EXPECT_THROW(ReadBytes(b), TObjStreamException);
    EXPECT_EQ(TCounted::live, 0);

    // A good read: the nested objects live as long as the object returned.
    StreamBytes good = Counted(2);
    good.I16(7).Text(Counted(0).Bytes()).I16(7).Text(Counted(0).Bytes());
    auto whole = ReadBytes(good);
    // Three is the root and its two elements; resetting the root alone must bring the count back
    // to 0.
    EXPECT_EQ(TCounted::live, 3);
    whole.reset();
    EXPECT_EQ(TCounted::live, 0);
}

TEST_F(StreamFaultsTest, AnObjectIsHandedOutOnce) {
    DMap map;
    TMemoryStream memory;
    {
        TObjStream out(&memory, false, TrackIdentity);
        out.WriteObject(&map);
        out.WriteObject(&map);
    }
    memory.Seek(0, SeekOrigin::Begin);
    TObjStream in(&memory, false, TrackIdentity);
    auto first = in.ReadObject();
    // The second entry in the stream is just a reference to the first object. Returning it as
    // another owning pointer would have it deleted twice, so the read is refused; ReadReference is
    // the call for such an entry.
    ExpectThrowWith<TObjStreamException>([&] { in.ReadObject(); },
                                         "Object read earlier cannot be handed out again.");
}

}  // namespace
}  // namespace persist
