// Links and junctions on the disc: a read that a link leads out of the disc is refused, one that
// stays inside works, as on Linux. The tree comes from make-link-tree.sh (AUTORUN_LINK_TREE).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/DiscFile.h"
#include "platform/DiscFileSystem.h"
#include "platform/Error.h"

namespace {
namespace fs = std::filesystem;

// An unset variable gives an empty path. Each test asserts against that before it builds a disc,
// because LinkTree() / "disc" would otherwise be looked up from the current folder.
fs::path LinkTree() {
    const char* tree = std::getenv("AUTORUN_LINK_TREE");
    return tree != nullptr ? fs::path(tree) : fs::path();
}

// Reads through the stream that NewStream hands out, which is closed on return. The text is cut to
// the count fread gives, so a short read shows up as a shorter string in the comparison instead of
// being padded with zeros.
std::string ReadAll(const platform::DiscFile& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file.NewStream(), &std::fclose);
    std::string text(static_cast<size_t>(file.Size()), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), stream.get()));
    return text;
}

// A case sets either content or why, and leaves the other null. A null content selects the refusal
// branch, where why is searched for in the message and so must be a real string.
struct LinkCase {
    const char* discPath;
    const char* content;  // nullptr: refused
    const char* why;      // the refusal's reason
};

class DiscLinks : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(LinkTree().empty()) << "AUTORUN_LINK_TREE names the tree of links";
    }
};

TEST_P(DiscLinks, ReadsWhatStaysInsideAndRefusesWhatLeaves) {
    const platform::DiscFileSystem disc(LinkTree() / "disc");
    const LinkCase& link = GetParam();
    if (link.content != nullptr) {
        EXPECT_EQ(ReadAll(platform::OpenDiscFile(disc, link.discPath)), link.content);
        return;
    }
    // ADD_FAILURE throws nothing here, so an open that succeeds is recorded as a failure and the
    // test ends. An exception of another type passes this handler and googletest reports it.
    try {
        platform::OpenDiscFile(disc, link.discPath);
        ADD_FAILURE() << link.discPath << " was opened";
    } catch (const platform::Error& error) {
        EXPECT_NE(std::string(error.what()).find(link.why), std::string::npos) << error.what();
    }
}

// The expected reason depends on how the path goes wrong. A link that leads out is reported as
// outside the disc, while a path that itself climbs with ".." or names a drive is reported as no
// file at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscLinks,
    ::testing::Values(LinkCase{"sub\\inside.txt", "inside", nullptr},
                      LinkCase{"SUB\\INSIDE.TXT", "inside", nullptr},
                      LinkCase{"in-link.txt", "inside", nullptr},
                      LinkCase{"in-dir\\inside.txt", "inside", nullptr},
                      LinkCase{"out-link.txt", nullptr, "It lies outside the disc."},
                      LinkCase{"out-dir\\secret.txt", nullptr, "It lies outside the disc."},
                      LinkCase{"absolute-link.txt", nullptr, "It lies outside the disc."},
                      LinkCase{"sub\\up-link.txt", nullptr, "It lies outside the disc."},
                      LinkCase{"sub", nullptr, "It is a folder."},
                      LinkCase{"..\\outside\\secret.txt", nullptr, "No such file on the disc."},
                      LinkCase{"Z:\\etc\\hostname", nullptr, "No such file on the disc."}));

TEST(DiscFolderLinks, AFolderLinkCountsOnlyWhileItStaysInside) {
    ASSERT_FALSE(LinkTree().empty());
    const platform::DiscFileSystem disc(LinkTree() / "disc");
    EXPECT_TRUE(platform::FolderInsideDisc(disc, ""));  // the root
    EXPECT_TRUE(platform::FolderInsideDisc(disc, "sub"));
    EXPECT_TRUE(platform::FolderInsideDisc(disc, "in-dir"));
    EXPECT_FALSE(platform::FolderInsideDisc(disc, "out-dir"));
    // DiscLinks reads this link as a file inside the disc, so it is refused here for not being a
    // folder, not for where it leads.
    EXPECT_FALSE(platform::FolderInsideDisc(disc, "in-link.txt"));
}

TEST(DiscDevices, ADeviceNameIsNoFileOfTheDisc) {
    ASSERT_FALSE(LinkTree().empty());
    const platform::DiscFileSystem disc(LinkTree() / "disc");
    // Windows traditionally takes such names for devices, even behind a folder as in sub\COM1, so
    // a plain open could succeed although the tree holds no such file.
    for (const char* device : {"CON", "NUL", "sub\\COM1"}) {
        EXPECT_THROW(platform::OpenDiscFile(disc, device), platform::Error) << device;
    }
}

}  // namespace
