/*
 * Checks the MD5 digests computed over streams and over paths on a disc. The FileDigest tests
 * compare with published values and with Md5sumOf, and cover chunk boundaries, the stream's
 * position and a pending stop request. The DigestOfPath tests share a fixture whose disc is rooted
 * in a temporary folder, and settle the results for folders, letter case, empty files and paths
 * that name no file.
 */
#include <gtest/gtest.h>

#include <random>
#include <stop_token>
#include <string>

#include "VerifyTestSupport.h"
#include "persist/Error.h"
#include "persist/Stream.h"
#include "platform/DiscFileSystem.h"
#include "verify/Digest.h"
#include "verify/Stop.h"

namespace {

using tests::TempFolder;
using tests::WriteFile;
namespace LumoraCrypt = verify::LumoraCrypt;

struct Rfc1321Case {
    std::string input;
    // Compared as text, so an upper-case digest would fail.
    std::string digest;
};

// The test suite of RFC 1321, appendix A.5.
const Rfc1321Case kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(FileDigest, Rfc1321SuiteFromFilesInLowerCase) {
    TempFolder folder;
    for (const Rfc1321Case& test : kRfc1321Suite) {
        // Each case writes the same file name again; the stream is local to the loop body, so it
        // is destroyed before the next write.
        const auto file = folder.Path() / "input.bin";
        WriteFile(file, test.input);
        persist::TFileStream stream(file);
        EXPECT_EQ(LumoraCrypt::FileDigest(stream), test.digest) << '"' << test.input << '"';
    }
}

TEST(FileDigest, AgreesWithMd5sumAcrossChunkBoundaries) {
    TempFolder folder;
    std::mt19937 bytes(7);
    const int64_t chunk = LumoraCrypt::kDigestChunkSize;
    // One byte short of a chunk, exactly one, one byte over, and three full chunks followed by a
    // 17-byte remainder.
    for (int64_t size : {chunk - 1, chunk, chunk + 1, 3 * chunk + 17}) {
        std::string content(static_cast<size_t>(size), '\0');
        for (char& c : content) {
            // The cast keeps the low 8 bits of each draw; the fixed seed gives the same contents
            // on every run.
            c = static_cast<char>(bytes());
        }
        const auto file = folder.Path() / ("random-" + std::to_string(size));
        WriteFile(file, content);
        persist::TFileStream stream(file);
        EXPECT_EQ(LumoraCrypt::FileDigest(stream), tests::Md5sumOf(file)) << size;
    }
}

TEST(FileDigest, StartsFromTheBeginningWhereverTheStreamStands) {
    persist::TMemoryStream stream(std::string("abc"));
    // Hashing from here would cover only "c" and give another digest.
    stream.Seek(2, persist::SeekOrigin::Begin);
    EXPECT_EQ(LumoraCrypt::FileDigest(stream), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(FileDigest, HonoursAStopRequestBeforeTheNextChunk) {
    persist::TMemoryStream stream(std::string(1000, 'x'));
    std::stop_source stop;
    // Requested before the call, so the result depends on no timing between threads.
    stop.request_stop();
    EXPECT_THROW(LumoraCrypt::FileDigest(stream, stop.get_token()), verify::StopRequested);
}

class DigestOfPathTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // needs its path.
    platform::DiscFileSystem disc{folder.Path()};
};

TEST_F(DigestOfPathTest, FolderGivesZero) {
    std::filesystem::create_directories(folder.Path() / "Docs" / "Images");
    EXPECT_EQ(LumoraCrypt::DigestOfPath(disc, "Docs"), "0");
    EXPECT_EQ(LumoraCrypt::DigestOfPath(disc, "docs\\IMAGES"), "0");
}

TEST_F(DigestOfPathTest, FileThroughABackslashPathInAnyLetterCase) {
    WriteFile(folder.Path() / "Docs" / "index.html", "abc");
    EXPECT_EQ(LumoraCrypt::DigestOfPath(disc, "Docs\\index.html"),
              "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(LumoraCrypt::DigestOfPath(disc, "DOCS\\Index.HTML"),
              "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(DigestOfPathTest, EmptyFile) {
    WriteFile(folder.Path() / "empty", "");
    EXPECT_EQ(LumoraCrypt::DigestOfPath(disc, "empty"), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(DigestOfPathTest, PathsThatNameNoFileRaiseTheOpenError) {
    TempFolder outside;
    WriteFile(outside.Path() / "secret", "outside the disc");
    // Climbs out of the disc's root and into the sibling folder, where the file really exists.
    const std::string escape = "..\\" + outside.Path().filename().string() + "\\secret";
    for (const std::string& path :
         {std::string("missing.pdf"), std::string("Docs\\missing"), std::string(">Docs"), escape}) {
        // Caught by hand because the message must contain the path as it was given; ADD_FAILURE
        // lets the remaining paths run.
        try {
            LumoraCrypt::DigestOfPath(disc, path);
            ADD_FAILURE() << path << " gave a digest";
        } catch (const persist::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

}  // namespace
