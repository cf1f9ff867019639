/*
 * Opens files through a disc and checks that only regular files lying inside it are given out.
 * Symbolic links are the main subject: those that stay inside are followed, those that lead
 * outside are refused with an Error naming the entry. The remaining tests cover folders, the
 * lifetime and mode of descriptors, and opening by native path without a disc.
 */
#include "platform/DiscFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/TestFiles.h"
#include "platform/DiscFileSystem.h"
#include "platform/Error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A disc with a file, a folder, and a secret just outside it.
class DiscFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The secret lies beside the disc folder, so "../secret.txt" reaches it from the root.
        tests::WriteFile(folder_ / "secret.txt", "outside");
        tests::WriteFile(root_ / "Docs/index.html", "page");
        fs::create_directories(root_ / "Lumora/HTML");
    }

    // The bytes read through the disc path.
    std::string Read(std::string_view discPath) const {
        const DiscFile file = OpenDiscFile(disc_, discPath);
        // The caller owns the stream and has to close it, which the deleter does on every way out.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file.NewStream(), &std::fclose);
        // One byte more than the size is asked for, so that content beyond the reported size would
        // show up in the comparison. For "page" that is 5 bytes requested and 4 read.
        std::string bytes(static_cast<size_t>(file.Size()) + 1, '\0');
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream.get()));
        return bytes;
    }

    tests::TempFolder folder_;
    fs::path root_ = folder_ / "disc";
    DiscFileSystem disc_{root_};
};

TEST_F(DiscFileTest, RegularFilesInsideTheDiscOpenAlsoThroughInnerLinks) {
    // A relative target counts from the folder that holds the link, hence "../Docs" for the link
    // inside Lumora.
    fs::create_symlink("Docs/index.html", root_ / "page.html");
    fs::create_directory_symlink("../Docs", root_ / "Lumora/docs");
    const std::pair<const char*, const char*> cases[] = {
        {"Docs\\index.html", "page"},
        {"DOCS\\INDEX.HTML", "page"},
        {"page.html", "page"},
        {"Lumora\\docs\\index.html", "page"},
    };
    for (const auto& [discPath, content] : cases) {
        EXPECT_EQ(Read(discPath), content) << discPath;
    }
    EXPECT_EQ(OpenDiscFile(disc_, "Docs\\index.html").Size(), 4);
}

// Each entry that is no regular file of the disc is refused at once (a pipe without a writer
// would block the opening for ever), naming the file.
TEST_F(DiscFileTest, WhatIsNoRegularFileOfTheDiscIsRefusedWithoutBlocking) {
    // /proc/self/pagemap reports itself as a regular file, so its kind alone does not tell it from
    // a file of the disc; it lies on another file system.
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"missing", [](const fs::path&) {}},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a named pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"a link to /proc/self/pagemap",
         [](const fs::path& at) { fs::create_symlink("/proc/self/pagemap", at); }},
        {"an absolute link out of the disc",
         [this](const fs::path& at) { fs::create_symlink(folder_ / "secret.txt", at); }},
        {"a relative link out of the disc",
         [](const fs::path& at) { fs::create_symlink("../secret.txt", at); }},
        {"a folder link out of the disc, then a file in it",
         [](const fs::path& at) { fs::create_directory_symlink("..", at); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const fs::path at = root_ / "entry";
        // The cases reuse one name, and creating an entry fails if the name is taken. remove
        // deletes a link itself, not its target, and does nothing when there is no entry.
        fs::remove(at);
        make(at);
        // In the last case the link points to the parent of the root, so the secret is reached one
        // step further, as entry\secret.txt.
        const std::string discPath = std::string(name).find("then a file") != std::string::npos
                                         ? "entry\\secret.txt"
                                         : "entry";
        const auto start = std::chrono::steady_clock::now();
        try {
            OpenDiscFile(disc_, discPath);
            // Reached only if the opening did not throw.
            ADD_FAILURE() << "opened";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("entry"), std::string::npos) << error.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

TEST_F(DiscFileTest, FoldersInsideTheDiscOnly) {
    // The lookups below follow all three links; only the place they lead to decides. "inner\html"
    // needs the link and the folding of case together.
    fs::create_directory_symlink("Lumora", root_ / "inner");
    fs::create_directory_symlink("/", root_ / "system");
    fs::create_directory_symlink("..", root_ / "up");
    EXPECT_TRUE(FolderInsideDisc(disc_, ""));
    EXPECT_TRUE(FolderInsideDisc(disc_, "Lumora\\HTML"));
    EXPECT_TRUE(FolderInsideDisc(disc_, "inner\\html"));
    EXPECT_FALSE(FolderInsideDisc(disc_, "system"));
    EXPECT_FALSE(FolderInsideDisc(disc_, "up"));
    EXPECT_FALSE(FolderInsideDisc(disc_, "missing"));
}

// Opened files read in blocking mode, through their own descriptor; the root that the disc and
// its copies keep open is no descriptor more per file.
TEST_F(DiscFileTest, FilesReadInBlockingModeAndLeaveNoDescriptorOpen) {
    // The iterator holds a descriptor of its own while it counts. Both counts include it, so they
    // can still be compared.
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    DiscFile first = OpenDiscFile(disc_, "Docs\\index.html");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(first.NewStream(), &std::fclose);
    EXPECT_EQ(fcntl(fileno(stream.get()), F_GETFL) & O_NONBLOCK, 0);
    // Closing the stream must leave the file's own descriptor open, as the reads below depend on
    // it.
    stream.reset();
    char bytes[16] = {};
    EXPECT_EQ(first.Read(bytes, sizeof bytes), 4);
    EXPECT_EQ(std::string(bytes, 4), "page");
    EXPECT_EQ(first.Read(bytes, sizeof bytes), 0);

    // Counted while first is still open and after disc_ has been used, so both are in the
    // baseline. The files opened in the loop are temporaries and close at the end of each
    // statement; even one left open would change the count.
    const auto before = openDescriptors();
    const DiscFileSystem copy = disc_;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(OpenDiscFile(i % 2 == 0 ? disc_ : copy, "DOCS\\index.html").Size(), 4);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(DiscFileTest, ARegularFileByItsNativePath) {
    EXPECT_EQ(OpenRegularFile(root_ / "Docs/index.html").Size(), 4);
    // A device and a folder are refused here as well, although no disc is involved.
    EXPECT_THROW(OpenRegularFile("/dev/zero"), Error);
    EXPECT_THROW(OpenRegularFile(root_ / "Docs"), Error);
}

}  // namespace
}  // namespace platform
