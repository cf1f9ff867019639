/*
 * Checks file streams against the file on disk: one opened for reading must leave the bytes alone,
 * and one created for writing must put them where its position says. Contents reads the file back
 * through the standard library, independently of the stream under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PersistTestSupport.h"
#include "persist/Error.h"
#include "persist/Stream.h"

namespace persist {
namespace {

using tests::TempDir;

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stream opened for reading never changes its file.
TEST(FileStreamTest, ReadStreamLeavesItsFileAlone) {
    TempDir dir;
    const auto file = dir.Write("data.od", "0123456789");
    TFileStream stream(file);
    char first[4];
    ASSERT_EQ(stream.Read(first, 4), 4);
    EXPECT_THROW(stream.SetSize(2), Exception);
    EXPECT_THROW(stream.Write("xy", 2), Exception);
    EXPECT_EQ(stream.Size(), 10);
    char rest[16];
    // The refused calls must not have moved the position from 4, so 6 bytes remain.
    EXPECT_EQ(stream.Read(rest, sizeof rest), 6);
    EXPECT_EQ(std::string(rest, 6), "456789");
    EXPECT_EQ(Contents(file), "0123456789");
}

TEST(FileStreamTest, CreatedStreamWritesSeeksAndSetsTheSize) {
    TempDir dir;
    const auto file = dir.Path() / "out.od";
    TFileStream stream(file, TFileStream::Mode::Create);
    EXPECT_EQ(stream.Write("abcdef", 6), 6);
    EXPECT_EQ(stream.Seek(-2, SeekOrigin::End), 4);
    EXPECT_EQ(stream.Write("XY", 2), 2);
    // The file holds abcdXY by now. Cutting it to 5 drops the Y and pulls the position back from
    // 6.
    stream.SetSize(5);
    EXPECT_EQ(stream.Size(), 5);
    EXPECT_EQ(stream.Position(), 5);
    stream.Close();
    EXPECT_EQ(Contents(file), "abcdX");
}

}  // namespace
}  // namespace persist
