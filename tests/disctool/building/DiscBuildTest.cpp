// The refusals of disctool build in-process (BuildDisc): every entry of a content folder whose
// names or links cannot make a sound disc is named in one report before anything is written,
// and links that are followed end. Each case runs the build in a child process under a time and
// memory bound.
#include "tools/disctool/building/DiscBuild.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>

#include "common/BoundedRun.h"
#include "tests/disctool/ContentSource.h"
#include "tools/disctool/io/ProgressBar.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// What one refusal may take: it comes before anything is copied or written.
const Bounds kRefusalBounds{std::chrono::seconds(60), int64_t{1} << 30};

// One row of a table. spoil is handed a content folder made afresh for the row and puts the fault
// into it. It is a function because rows also make links and a pipe or remove a file, which a list
// of files could not express.
struct TreeCase {
    const char* name;
    std::function<void(ContentSource&)> spoil;
    Lines reported;      // the lines of the report, each in full
    // Rows that leave it out get false; the two Joliet rows end in true.
    bool image = false;  // with --iso
};

// Makes the parent folders first, so a row can name a folder that does not exist yet. On Linux the
// bytes of the path reach the file system unchanged, which lets rows make names that are not
// UTF-8.
void Put(ContentSource& source, const std::string& path, std::string_view bytes = "x\n") {
    fs::create_directories((source.Root() / path).parent_path());
    WriteFile(source.Root() / path, bytes);
}

// The target is stored as written and not looked up, so it may be missing. When followed, a
// relative target is read from the folder that holds the link. No folder is made here: the parent
// of path must exist already.
void Link(ContentSource& source, const std::string& target, const std::string& path) {
    fs::create_symlink(target, source.Root() / path);
}

// Runs the build in-process and checks its refusal: each expected line among its problems and
// no other, nothing written beside OUT (whose parent does not even exist unless the refusal comes
// first).
std::string ExpectRefused(const TreeCase& test, const ContentSource& source,
                          const fs::path& place) {
    // The result is empty for the expected refusal and otherwise says what went wrong. It is
    // returned as text because this runs in the child process, where a failed gtest check would
    // not reach the parent's results.
    disctool::BuildOptions options;
    options.source = source.Root();
    options.out = place / "disc";
    if (test.image) {
        // The image would lie in the same place as the disc folder, so the look at the place
        // further down finds either one if it is left behind.
        options.image = place / "disc.iso";
    }
    disctool::ProgressBar bar(false);
    Lines said;
    try {
        disctool::BuildDisc(options, bar);
        return "built";
    } catch (const disctool::BuildRefused& refused) {
        said = refused.Problems();
    }
    Lines expected = test.reported;
    // Sorting makes the order of the report irrelevant but not its length: a problem reported
    // twice still fails the case.
    std::sort(said.begin(), said.end());
    std::sort(expected.begin(), expected.end());
    if (said != expected) {
        return "the problems are not " + ::testing::PrintToString(expected) + " but " +
               ::testing::PrintToString(said);
    }
    if (!FolderNames(place).empty()) {
        return "the build left " + ::testing::PrintToString(FolderNames(place));
    }
    return "";
}

void RunRefusals(const std::vector<TreeCase>& cases) {
    // Each row gets a content folder and a place of its own, so the fault of one row cannot turn
    // up in the report of the next.
    for (const TreeCase& test : cases) {
        SCOPED_TRACE(test.name);
        ContentSource source;
        // Runs in the parent, ahead of the bounded run, so the bounds cover the build and its
        // checks but not the making of the files.
        test.spoil(source);
        TempFolder place;
        const auto result =
            RunBounded(kRefusalBounds, [&] { return ExpectRefused(test, source, place.Path()); });
        std::cout << test.name << ": " << result << "\n";
        EXPECT_TRUE(result.Passed()) << result;
    }
}

TEST(ContentTree, NamesTheDiscCannotHoldAreRefusedUpFront) {
    // One character past the limit of 64. The row that uses it captures it by reference, which
    // holds because RunRefusals calls spoil before this string goes out of scope.
    const std::string long65(65, 'n');
    RunRefusals({
        {"two files that differ only in letter case",
         [](ContentSource& s) {
             // The pair gives one line, not one per file, with A before a as in byte order.
             Put(s, "Docs/a.txt");
             Put(s, "Docs/A.txt");
         },
         {"names that differ only in letter case: Docs/A.txt, Docs/a.txt"}},
        {"two folders that differ only in letter case",
         [](ContentSource& s) {
             // The files inside have different names, so the clash is between the folders alone,
             // and the report must name the folders rather than what they hold.
             Put(s, "Docs/Sub/one.txt");
             Put(s, "Docs/SUB/two.txt");
         },
         {"names that differ only in letter case: Docs/SUB, Docs/Sub"}},
        {"letter case beyond ASCII",
         [](ContentSource& s) {
             // The two bytes are the UTF-8 form of U+017E, and those of the next file are U+017D,
             // its capital. Folding ASCII letters alone would match the rest of the name but take
             // these first letters for different ones, and the pair would pass.
             Put(s,
                 "Lumora/\xc5\xbe"
                 "ivot.txt");
             Put(s,
                 "Lumora/\xc5\xbd"
                 "IVOT.txt");
         },
         {"names that differ only in letter case: Lumora/\xc5\xbdIVOT.txt, "
          "Lumora/\xc5\xbeivot.txt"}},
        {"a name spelled otherwise than one the build writes",
         [](ContentSource& s) {
             // One file is enough for a clash here, since the other side of it is a file the build
             // itself would write.
             Put(s, "RV.OD");
             Put(s, "Lumora/DATA.ZIP");
         },
         {"differs only in letter case from rv.od, which the build writes: RV.OD",
          "differs only in letter case from data.zip, which the build writes: Lumora/DATA.ZIP"}},
        {"a name that is not UTF-8",
         [](ContentSource& s) { Put(s, "Docs/caf\xe9.txt"); },
         {"a name that is not valid UTF-8, so no path of the program reaches it: "
          "Docs/caf\\xE9.txt"}},
        {"a folder name that is not UTF-8",
         [](ContentSource& s) { Put(s, "Docs/\xff\xfe/inside.txt"); },
         {"a name that is not valid UTF-8, so no path of the program reaches it: Docs/\\xFF\\xFE"}},
        {"a backslash in a name",
         [](ContentSource& s) { Put(s, "Docs/a\\b.txt"); },
         {"a name that holds a backslash, which the disc's paths use to separate folders: "
          "Docs/a\\\\b.txt"}},
        {"with --iso: a character a Joliet name cannot hold",
         [](ContentSource& s) {
             // The third name holds U+1F600, which needs more than one 16-bit unit in UTF-16. The
             // report must show the whole four-byte character, not a single byte of it.
             Put(s, "Docs/what?.txt");
             Put(s, "Docs/time 10:30.txt");
             Put(s, "Docs/smile \xf0\x9f\x98\x80.txt");
         },
         {"a name that holds ?, which a Joliet name of the image cannot hold: Docs/what?.txt",
          "a name that holds :, which a Joliet name of the image cannot hold: Docs/time 10:30.txt",
          "a name that holds \xf0\x9f\x98\x80, which a Joliet name of the image cannot hold: "
          "Docs/smile \xf0\x9f\x98\x80.txt"},
         true},
        {"with --iso: a name longer than a Joliet name",
         [&](ContentSource& s) {
             // The name of 65 is refused; the one of 64 below is missing from the expected lines,
             // which shows that the limit itself is admitted.
             Put(s, "Docs/" + long65);
             Put(s, "Docs/" + std::string(64, 'k'));
         },
         {"a name that is longer than the 64 characters of a Joliet name of the image (65): "
          "Docs/" +
          long65},
         true},
        {"every fault at once, one report",
         [](ContentSource& s) {
             // The faults belong to different checks: letter case, encoding, and pages against
             // their PDFs. A build that stopped at the first failing check would report too few
             // lines.
             Put(s, "Docs/a.txt");
             Put(s, "Docs/A.txt");
             Put(s, "Lumora/x\x80.txt");
             fs::remove(s.Root() / "Revelations/0001.pdf");
         },
         {"names that differ only in letter case: Docs/A.txt, Docs/a.txt",
          "a name that is not valid UTF-8, so no path of the program reaches it: "
          "Lumora/x\\x80.txt",
          "page without its PDF: revelation 0001 (Lumora/HTML/0/0001.html) has no "
          "Revelations/0001.pdf"}},
    });
}

// Here the time and memory bounds matter most: a walk that followed a loop, or read /dev/zero to
// its end, would never finish, and the bound turns that into a failed case instead of a hanging
// test run.
TEST(ContentTree, LinksThatWouldNotEndOrLeadAwayAreRefusedByName) {
    RunRefusals({
        {"a link to itself",
         [](ContentSource& s) { Link(s, "loop", "Docs/loop"); },
         {"a link that loops: Docs/loop"}},
        {"two links to each other",
         [](ContentSource& s) {
             // When this link is made its target does not exist yet; the next line closes the
             // ring. Both links are reported, each under its own name.
             Link(s, "b", "Docs/a");
             Link(s, "a", "Docs/b");
         },
         {"a link that loops: Docs/a", "a link that loops: Docs/b"}},
        {"a link to the folder that holds it, and to the root",
         [](ContentSource& s) {
             // Read from Docs, the first target is Docs itself; read from Lumora/HTML, the second
             // climbs two levels to the root. Followed blindly they would give Docs/here/here and
             // so on.
             Link(s, ".", "Docs/here");
             Link(s, "../..", "Lumora/HTML/top");
         },
         {"a link to a folder that contains it: Docs/here",
          "a link to a folder that contains it: Lumora/HTML/top"}},
        {"a link to a device",
         [](ContentSource& s) { Link(s, "/dev/zero", "Docs/zero"); },
         {"a link to a device, pipe or socket: Docs/zero"}},
        {"a pipe",
         [](ContentSource& s) { ASSERT_EQ(mkfifo((s.Root() / "Docs/pipe").c_str(), 0600), 0); },
         {"a device, pipe or socket, not a file or folder: Docs/pipe"}},
        {"a link to a folder outside the content folder",
         [](ContentSource& s) { Link(s, "/usr/share", "Docs/share"); },
         {"a link to a folder outside the content folder: Docs/share"}},
        {"a link to nothing",
         [](ContentSource& s) { Link(s, "gone.pdf", "Docs/old.pdf"); },
         {"a link to nothing: Docs/old.pdf"}},
    });
}

}  // namespace
}  // namespace tests
