#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TestFiles.h"
#include "platform/Error.h"
#include "platform/Paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR and TMPDIR at a test folder for one test.
class TempDirTest : public testing::Test {
protected:
    void SetUp() override {
        Save("XDG_RUNTIME_DIR", savedRuntime_);
        Save("TMPDIR", savedTmp_);
        fs::create_directory(runtime_);
        fs::create_directory(tmp_);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        Restore("XDG_RUNTIME_DIR", savedRuntime_);
        Restore("TMPDIR", savedTmp_);
    }
    static void Save(const char* name, std::optional<std::string>& saved) {
        const char* value = getenv(name);
        if (value != nullptr) {
            saved = value;
        }
    }
    static void Restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static std::string ErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& error) {
            return error.what();
        }
        return {};
    }

    tests::TempFolder folder_;
    fs::path runtime_ = folder_ / "run";
    fs::path tmp_ = folder_ / "tmp";
    fs::path own_ = runtime_ / "autorun_hr";
    std::optional<std::string> savedRuntime_, savedTmp_;
};

TEST_F(TempDirTest, CreatedPrivateUnderTheRuntimeDirectory) {
    const std::string path = TempDirPath();
    EXPECT_EQ(path, ProgramPath(own_) + "\\");
    struct stat info {};
    ASSERT_EQ(lstat(own_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(TempDirPath(), path);  // an existing private folder is used again
}

TEST_F(TempDirTest, WithoutRuntimeDirectoryUsesAPerUserFolderInTmpdir) {
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path expected = tmp_ / ("autorun_hr-" + std::to_string(geteuid()));
    EXPECT_EQ(TempDirPath(), ProgramPath(expected) + "\\");
    EXPECT_TRUE(fs::is_directory(expected));
    setenv("XDG_RUNTIME_DIR", "", 1);  // empty counts as unset
    EXPECT_EQ(TempDirPath(), ProgramPath(expected) + "\\");
}

TEST_F(TempDirTest, PlantedLinkIsRefused) {
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory_symlink(elsewhere, own_);
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("is a link"), std::string::npos);
}

TEST_F(TempDirTest, FileInItsPlaceIsRefused) {
    tests::WriteFile(own_, "planted");
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("is not a directory"), std::string::npos);
}

TEST_F(TempDirTest, ForeignOwnerIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    fs::create_directory(own_);
    fs::permissions(own_, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(chown(own_.c_str(), 65534, 65534), 0);  // nobody
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("belongs to another user"), std::string::npos);
}

TEST_F(TempDirTest, FolderWritableByOthersIsRefused) {
    fs::create_directory(own_);
    fs::permissions(own_, fs::perms::all, fs::perm_options::replace);
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("can be written by other users"),
              std::string::npos);
}

TEST_F(TempDirTest, MissingRuntimeDirectoryIsAnError) {
    setenv("XDG_RUNTIME_DIR", (folder_ / "gone").c_str(), 1);
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("cannot be created"), std::string::npos);
}

}  // namespace
}  // namespace platform
