// disctool dump over object-stream files written byte by byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/DiscBuilder.h"
#include "common/StreamBytes.h"
#include "tests/disctool/DisctoolRuns.h"

namespace tests {
namespace {

using nlohmann::json;
using namespace std::string_view_literals;

class DumpTest : public ::testing::Test {
protected:
    ProcessResult Dump(const std::string& bytes) {
        disc_.Write("data.od", bytes);
        return RunDisctool({"dump", (disc_.Root() / "data.od").string()});
    }
    json DumpJson(const std::string& bytes) {
        const ProcessResult result = Dump(bytes);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return json::parse(result.out);
    }

    DiscBuilder disc_;
};

json AtomJson(int type, json value) {
    return {{"type", type}, {"value", std::move(value)}};
}

TEST_F(DumpTest, NilReferenceIsNull) {
    EXPECT_EQ(DumpJson(std::string(1, '\0')), json(nullptr));
}

TEST_F(DumpTest, TheThirtyThreeByteSetExample) {
    const std::string bytes(
        "\x04"
        "DSet\x01\0\0\0\x01\0\0\0\x01\0\0\0\x0F\0\x04\0\0\0a\0b\0\0\0\0\0\0\0",
        33);
    EXPECT_EQ(DumpJson(bytes),
              json({{"class", "DSet"}, {"entries", {{AtomJson(15, "ab"), AtomJson(0, 0)}}}}));
}

// Every container class, with its levels as written and entries in iteration order.
TEST_F(DumpTest, EveryContainerClass) {
    struct Case {
        const char* className;
        int levels;
        bool isSequence;
        bool keepsRepeatedKeys;
    };
    const Case cases[] = {
        {"DMap", 2, false, false},     {"DMultiMap", 2, false, true}, {"DSet", 2, false, false},
        {"DMultiSet", 3, false, true}, {"DArray", 2, true, true},     {"DList", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const bool isSet = std::string(c.className).find("Set") != std::string::npos;
        StreamBytes stream;
        stream.Object(c.className, c.levels).I32(3);
        for (const char* key : {"b", "a", "b"}) {
            stream.StringAtom(key);
            if (c.isSequence) {
                continue;
            }
            if (isSet) {
                stream.IntAtom(0);
            } else {
                stream.StringAtom(std::string("v") + key);
            }
        }
        json expected = {{"class", c.className}};
        if (c.isSequence) {
            expected["items"] = {AtomJson(11, "b"), AtomJson(11, "a"), AtomJson(11, "b")};
        } else {
            auto entry = [&](const char* key, const char* value) {
                return json{AtomJson(11, key), isSet ? AtomJson(0, 0) : AtomJson(11, value)};
            };
            // A map keeps the last value of a repeated key; a multimap keeps both entries.
            expected["entries"] = c.keepsRepeatedKeys
                                      ? json{entry("a", "va"), entry("b", "vb"), entry("b", "vb")}
                                      : json{entry("a", "va"), entry("b", "vb")};
        }
        EXPECT_EQ(DumpJson(stream.Bytes()), expected);
    }
}

TEST_F(DumpTest, EveryAtomCode) {
    StreamBytes stream;
    stream.Object("DArray", 2).I32(13);
    stream.IntAtom(-5);
    stream.I16(1).U8(1);                                               // Boolean
    stream.I16(2).U8(200);                                             // 8-bit character
    stream.I16(3).Text("\x00\x01\x02\x03\x04\x05\x06\x07\xab\xff"sv);  // extended real
    stream.I16(4).U8(2).Text("hi");                                    // short string
    stream.I16(6).I32(2).Text("xy");  // zero-terminated string: not one of the dumped kinds
    stream.I16(9).I16(0x010D);        // wide character
    stream.StringAtom("ab\xc4\x8d");
    stream.I16(12).I64(-(int64_t{1} << 40));  // currency
    stream.WideAtom(u"\u017Eivot");
    stream.I16(7);  // object: a nested list
    stream.Object("DList", 2).I32(1).IntAtom(7);
    stream.I16(7).Nil();  // object: nil
    stream.I16(20);       // a code of 16 and above carries nothing
    const json expected = {
        {"class", "DArray"},
        {"items",
         {AtomJson(0, -5), AtomJson(1, true), AtomJson(2, 200), AtomJson(3, "0001020304050607abff"),
          AtomJson(4, "hi"), AtomJson(6, 0), AtomJson(9, 0x010D), AtomJson(11, "ab\xc4\x8d"),
          AtomJson(12, -(int64_t{1} << 40)), AtomJson(15, "\xc5\xbeivot"),
          AtomJson(7, {{"class", "DList"}, {"items", {AtomJson(0, 7)}}}), AtomJson(7, nullptr),
          AtomJson(20, 0)}}};
    EXPECT_EQ(DumpJson(stream.Bytes()), expected);
}

TEST_F(DumpTest, IllFormedBytesOfAnEightBitStringBecomeReplacementCharacters) {
    StreamBytes stream;
    stream.Object("DArray", 2)
        .I32(2)
        .StringAtom(
            "a\xff"
            "b\xc4")
        .I16(4)
        .U8(2)
        .Text("\x80z");
    EXPECT_EQ(DumpJson(stream.Bytes())["items"], json({AtomJson(11,
                                                                "a\xef\xbf\xbd"
                                                                "b\xef\xbf\xbd"),
                                                       AtomJson(4, "\xef\xbf\xbdz")}));
}

// A lone surrogate has no UTF-8 form: it is written as its escape. Surrogate pairs and the
// private-use characters near the escape's marks come out as themselves.
TEST_F(DumpTest, LoneSurrogatesAreEscaped) {
    const std::u16string text = {u'a',   0xD800, u'b',   0xDFFF, 0xD83D, 0xDE00,
                                 0xE000, 0xE001, 0xE000, 0xE000, 0xDBFF};
    StreamBytes stream;
    stream.Object("DArray", 2).I32(1).WideAtom(text);
    const ProcessResult result = Dump(stream.Bytes());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(R"("value": "a\ud800b\udfff)"
                              "\xf0\x9f\x98\x80\xee\x80\x80\xee\x80\x81\xee\x80\x80\xee\x80\x80"
                              R"(\udbff")"),
              std::string::npos)
        << result.out;
}

// Objects nested as deep as the stream allows are dumped whole; the JSON is four levels
// deeper per object.
TEST_F(DumpTest, DeeplyNestedObjects) {
    constexpr int kDepth = 1000;
    StreamBytes stream;
    for (int i = 0; i < kDepth; ++i) {
        stream.Object("DList", 2).I32(1).I16(7);
    }
    stream.Nil();
    const ProcessResult result = Dump(stream.Bytes());
    ASSERT_EQ(result.exitCode, 0) << result.err.substr(0, 2000);
    const json document = json::parse(result.out);
    int depth = 0;
    for (const json* at = &document; !at->is_null(); at = &(*at)["items"][0]["value"]) {
        ASSERT_EQ((*at)["class"], "DList");
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
}

// The JSON is written as the stream is read: a sequence's items are never all kept, and a
// map only as the container the program itself would hold.
TEST_F(DumpTest, MemoryStaysWithinASmallMultipleOfTheFile) {
    struct Case {
        const char* name;
        std::string (*bytes)(int32_t divisor);
        double multiple;  // of the file's size, for the peak resident memory
    };
    const Case cases[] = {
        {"a long sequence",  // 30 MB of integer atoms
         [](int32_t divisor) {
             StreamBytes stream;
             const int32_t count = 5'000'000 / divisor;
             stream.Object("DArray", 2).I32(count);
             for (int32_t i = 0; i < count; ++i) {
                 stream.IntAtom(i);
             }
             return stream.Bytes();
         },
         1.0},
        {"nested objects",  // 10 MB of small lists in a list
         [](int32_t divisor) {
             StreamBytes stream;
             const int32_t count = 400'000 / divisor;
             stream.Object("DList", 2).I32(count);
             for (int32_t i = 0; i < count; ++i) {
                 stream.I16(7).Object("DList", 2).I32(1).IntAtom(i);
             }
             return stream.Bytes();
         },
         4.0},
        {"a map",  // 11 MB of entries
         [](int32_t divisor) {
             StreamBytes stream;
             const int32_t count = 600'000 / divisor;
             stream.Object("DMap", 2).I32(count);
             for (int32_t i = 0; i < count; ++i) {
                 stream.StringAtom("key" + std::to_string(1000000 + i)).IntAtom(i);
             }
             return stream.Bytes();
         },
         10.0},
    };
    // AddressSanitizer pads and quarantines every allocation, and runs slowly: smaller files
    // and a looser bound there.
    const double allowance = UnderAddressSanitizer() ? 8.0 : 1.0;
    const int32_t divisor = UnderAddressSanitizer() ? 4 : 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double fileKilobytes = 0;
        {
            // Freed before the run: a child starts its peak from what this process holds.
            const std::string bytes = c.bytes(divisor);
            disc_.Write("data.od", bytes);
            fileKilobytes = static_cast<double>(bytes.size()) / 1024.0;
        }
        const ProcessResult result =
            RunDisctoolWithStdout({"dump", (disc_.Root() / "data.od").string()}, "/dev/null");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // A base for the program itself, then the multiple of the file.
        EXPECT_LT(static_cast<double>(result.peakKilobytes),
                  allowance * (32.0 * 1024.0 + c.multiple * fileKilobytes))
            << result.peakKilobytes << " KB for " << fileKilobytes << " KB";
        EXPECT_LT(result.seconds, 30.0 * allowance);
    }
}

TEST_F(DumpTest, ReadErrorsPrintTheMessageAloneAndExitOne) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"empty file", "", "Fixed read failed -- incorrect number of bytes read."},
        {"class name in another case", StreamBytes().Object("dmap", 2).I32(0).Bytes(),
         "Cannot read - unregistered class (dmap)."},
        {"truncated string",
         StreamBytes().Object("DList", 2).I32(1).I16(11).I32(50).Text("x").Bytes(),
         "Fixed read failed -- incorrect number of bytes read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = Dump(c.bytes);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "disctool: " + c.message + "\n");
    }
}

TEST_F(DumpTest, MissingFileNamesTheFile) {
    const std::string missing = (disc_.Root() / "absent.od").string();
    const ProcessResult result = RunDisctool({"dump", missing});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("absent.od"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

// Output lost on a full device is no success.
TEST_F(DumpTest, OutputThatCannotBeWrittenFails) {
    disc_.Write("data.od", std::string(1, '\0'));
    const ProcessResult result =
        RunDisctoolWithStdout({"dump", (disc_.Root() / "data.od").string()}, "/dev/full");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write the output"), std::string::npos) << result.err;
}

TEST(DisctoolUsage, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"dump"},
        {"dump", "a", "b"},
        {"index"},
        {"stopwords", "list"},
        {"search", "dir"},
        {"search", "--themes", "dir"},
        {"themes"},
        {"seal"},
        {"seal", "a", "b"},
        {"verify", "a", "b"},
        {"verify", "--json"},
        {"verify", "--full", "--frobnicate"},
        {"verify", "--full", "a", "b"},
        {"digest"},
        {"digest", "a", "b"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? std::string("(none)") : args[0]);
        const ProcessResult result = RunDisctool(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("usage: disctool"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
}  // namespace tests
