// The reads that the first two checks take from a second thread: the same entries and digests
// as the checks' own reads, and never a wait for reads that the run no longer needs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "VerifyTestSupport.h"
#include "platform/DiscFileSystem.h"
#include "verify/DiscTree.h"
#include "verify/ImportantFiles.h"
#include "verify/ReadAhead.h"

namespace {

using namespace std::chrono_literals;
using tests::DiscBuilder;
using tests::kTestPassword;
using tests::SmallDisc;
using verify::ReadAhead;

constexpr const char* kLargeImportantFile = "Docs\\untranslated";

// The sealed small disc whose first important file has become 2 GiB of holes: reading it whole
// takes seconds.
DiscBuilder DiscWithALargeImportantFile() {
    DiscBuilder disc = SmallDisc();
    // The disc is sealed while the file is still small. Grown first, its 2 GiB would have to be
    // read for the recorded digest.
    disc.Seal(kTestPassword);
    { std::ofstream grow(disc.Native(kLargeImportantFile), std::ios::binary | std::ios::app); }
    // The shift is done in 64 bits because 2 << 30 is 2147483648, one more than a 32-bit int
    // holds. Extending by truncate writes no data, so the holes take hardly any space.
    EXPECT_EQ(truncate(disc.Native(kLargeImportantFile).c_str(), int64_t{2} << 30), 0);
    return disc;
}

// Each entry becomes one line, with " (file)" marking a regular file, so comparing two listings
// checks order, text and file type at once and a mismatch prints readably.
std::vector<std::string> Listing(const std::vector<verify::DiscTreeEntry>& entries) {
    std::vector<std::string> lines;
    for (const verify::DiscTreeEntry& entry : entries) {
        lines.push_back(entry.ListingText() + (entry.isRegularFile ? " (file)" : ""));
    }
    return lines;
}

template <class Work>
std::chrono::milliseconds TimeOf(Work work) {
    // The steady clock does not jump when the system time is set. The cast drops fractions, so
    // 499.9 ms counts as 499.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

TEST(ReadAhead, GivesTheEntriesAndDigestsThatTheChecksWouldReadThemselves) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    const platform::DiscFileSystem files(disc.Root());
    // A default stop token can never be triggered, so no outside stop can cut these reads short.
    ReadAhead early(files, {}, false);

    const auto walk = early.TakeWalk();
    ASSERT_TRUE(walk.has_value());
    EXPECT_EQ(Listing(*walk), Listing(verify::WalkDiscTree(files)));
    EXPECT_FALSE(early.TakeWalk().has_value()) << "the walk is handed over once";

    for (const std::string& path : verify::ImportantFiles()) {
        SCOPED_TRACE(path);
        const auto digest = early.Digest(path);
        ASSERT_TRUE(digest.has_value());
        // The expected digest comes from the md5sum program, so a mistake in the project's own
        // digest code cannot cancel itself out.
        EXPECT_EQ(*digest, tests::Md5sumOf(disc.Native(path)));
    }
    EXPECT_FALSE(early.Digest("A.txt").has_value()) << "only the important files are read ahead";
}

TEST(ReadAhead, AnImportantFileThatIsNoRegularFileIsLeftToTheCheck) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    std::filesystem::remove(disc.Native("rvt.od"));
    std::filesystem::create_directory(disc.Native("rvt.od"));
    const platform::DiscFileSystem files(disc.Root());
    ReadAhead early(files, {}, false);
    EXPECT_FALSE(early.Digest("rvt.od").has_value());
    // The folder costs only its own digest; another important file still gets one.
    EXPECT_TRUE(early.Digest("rv.od").has_value());
}

TEST(ReadAhead, ItsEndAndTheOwnersStopBothCutALongDigestShort) {
    const DiscBuilder disc = DiscWithALargeImportantFile();
    const platform::DiscFileSystem files(disc.Root());
    {
        // Held by pointer so that reset() runs the destructor at a chosen moment, inside the timed
        // call.
        auto early = std::make_unique<ReadAhead>(files, std::stop_token{}, false);
        ASSERT_TRUE(early->TakeWalk().has_value());
        // With the walk finished, this pause lets the second thread get into the large digest.
        // Without it the end could come before that digest began, and the test would show nothing
        // about cutting it short.
        std::this_thread::sleep_for(100ms);
        EXPECT_LT(TimeOf([&] { early.reset(); }), 500ms);
    }
    {
        // Here the object stays alive and only the owner's token asks for the end, so the Digest
        // call is timed, not the destructor.
        std::stop_source owner;
        ReadAhead early(files, owner.get_token(), false);
        ASSERT_TRUE(early.TakeWalk().has_value());
        std::this_thread::sleep_for(100ms);
        owner.request_stop();
        // The stopped digest is not handed over: the check, stopped too, gives up itself.
        EXPECT_LT(TimeOf([&] { EXPECT_FALSE(early.Digest(kLargeImportantFile).has_value()); }),
                  500ms);
    }
}

TEST(ReadAhead, ARunThatFailsEarlyDoesNotWaitForTheImportantFiles) {
    DiscBuilder disc = DiscWithALargeImportantFile();
    // Removed after sealing, the file is still recorded, so the run has a missing file to fail on.
    std::filesystem::remove(disc.Native("zz.txt"));
    tests::DiscRun run;
    verify::VerificationOutcome outcome{};
    // The whole of Execute is timed, so a wait for the second thread during its cleanup would
    // count too.
    const auto took = TimeOf([&] { outcome = run.Execute(disc.Root()); });
    EXPECT_EQ(outcome, verify::VerificationOutcome::Invalid);
    EXPECT_TRUE(run.HasLine("log Missing File: zz.txt"));
    EXPECT_EQ(run.window.HiddenCount(), 1);
    EXPECT_LT(took, 1000ms);
}

}  // namespace
