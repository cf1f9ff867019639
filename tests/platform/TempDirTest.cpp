/*
 * Checks how TempDirPath chooses and vets the program's temporary folder: where it is made, with
 * which permissions, and what already standing in its place makes it throw an Error. The fixture
 * points both environment variables at folders of its own; each test then prepares own_ or changes
 * a variable, calls TempDirPath and looks at the path or at the text of the Error. The case of a
 * foreign owner needs root or a child process in new namespaces, and is skipped where neither can
 * be had.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/BoundedRun.h"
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
            // An unset variable leaves `saved` without a value, so that Restore can tell it from
            // one set to an empty text.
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
    // Gives an empty text when nothing is thrown, so the search for the expected words finds
    // nothing and the check fails.
    static std::string ErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& error) {
            return error.what();
        }
        return {};
    }

    tests::TempFolder folder_;
    // These paths are built from folder_, which must stay declared above them: members are
    // initialised in the order of their declaration. SetUp makes run and tmp but not own_, whose
    // state each test chooses.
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
    // The target has the right owner and mode 0700, so the refusal can only come from the link.
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory_symlink(elsewhere, own_);
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("is a link"), std::string::npos);
}

TEST_F(TempDirTest, FileInItsPlaceIsRefused) {
    tests::WriteFile(own_, "planted");
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("is not a directory"), std::string::npos);
}

// A user who is not root cannot give a folder away: in a child of its own user and mount
// namespaces, where that user is root, the folder in the place is a mount of /usr, whose owner
// (the real root) has no name there.
std::string ErrorWithUsrMountedAt(const fs::path& place) {
    // Read before unshare: in the new user namespace the ids have no mapping yet and would read as
    // the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string("unavailable: ") + std::strerror(errno);
    }
    // Without privileges the kernel accepts gid_map only after setgroups is denied. A map line
    // holds the inside id, the outside id and a length: user 1000 writes "0 1000 1" and is root
    // inside.
    tests::WriteFile("/proc/self/setgroups", "deny");
    tests::WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    tests::WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("/usr", place.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        return std::string("unavailable: ") + std::strerror(errno);
    }
    struct stat info {};
    if (lstat(place.c_str(), &info) != 0 || info.st_uid == geteuid()) {
        return "the mounted folder is not another user's";
    }
    try {
        TempDirPath();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(TempDirTest, ForeignOwnerIsRefused) {
    fs::create_directory(own_);
    fs::permissions(own_, fs::perms::owner_all, fs::perm_options::replace);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(own_.c_str(), 65534, 65534), 0);  // nobody
        EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("belongs to another user"),
                  std::string::npos);
        return;
    }
    // unshare changes the whole process for good, so it happens in a child. An empty text reports
    // success, any other the failure.
    const auto result = tests::RunBounded({std::chrono::seconds(10), int64_t{256} << 20}, [&] {
        const std::string error = ErrorWithUsrMountedAt(own_);
        return error.find("belongs to another user") != std::string::npos ? "" : error;
    });
    // Only a text that begins with this prefix skips the test; a mounted folder with the wrong
    // owner still fails it.
    if (result.failure.rfind("unavailable: ", 0) == 0) {
        GTEST_SKIP() << "neither root nor a user namespace to give a folder away: "
                     << result.failure;
    }
    EXPECT_TRUE(result.Passed()) << result;
}

TEST_F(TempDirTest, FolderWritableByOthersIsRefused) {
    fs::create_directory(own_);
    fs::permissions(own_, fs::perms::all, fs::perm_options::replace);
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("can be written by other users"),
              std::string::npos);
}

TEST_F(TempDirTest, MissingRuntimeDirectoryIsAnError) {
    // TMPDIR still names an existing folder here, yet an error is expected and no fall back to it.
    setenv("XDG_RUNTIME_DIR", (folder_ / "gone").c_str(), 1);
    EXPECT_NE(ErrorOf([] { TempDirPath(); }).find("cannot be created"), std::string::npos);
}

}  // namespace
}  // namespace platform
