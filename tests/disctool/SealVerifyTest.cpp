// disctool seal, verify and digest over fixture discs: the control file that seal writes is
// read back by the program's own verification.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/DiscBuilder.h"
#include "platform/CodePage.h"
#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"
#include "texts/UiTexts.h"

namespace tests {
namespace {

using Lines = std::vector<std::string>;

// The 20 distinct files the verification examines, as written below the fixture root: the
// content folder's and the search data that a build writes.
std::vector<std::string> ImportantFiles() {
    // The order does not matter to the fixture, which writes each path once. The count does: the
    // number of entries that the tests expect from a seal includes these 20.
    std::vector<std::string> files = ContentImportantFiles();
    files.insert(files.end(), {"rv.od", "rvt.od", "rvs.od", "rvut.od"});
    return files;
}

// Expected lines are compared byte by byte with disctool's output, so the UTF-16 interface texts
// are converted to the system's code page first.
std::string Text(const std::u16string& text) {
    return platform::ToSystemCodePage(text);
}

// The lines of a verification whose checks all pass.
Lines PassingVerification() {
    // Gives 61 lines: 8 up to the start of the random step, 50 progress lines and 3 at the end.
    // The tests compare the whole list, so an added, dropped or reordered line fails them.
    const texts::UiTexts& texts = texts::Texts();
    Lines lines = {"progress 5 " + Text(texts.txtStatusDecrypt),
                   "progress 50 " + Text(texts.txtStatusReadInfo),
                   "progress 55 " + Text(texts.txtStatusCheck),
                   "enter CheckCompleteFiles",
                   "leave CheckCompleteFiles",
                   "enter CheckImportantFiles",
                   "leave CheckImportantFiles",
                   "enter CheckRandomFiles"};
    // Fifty steps counted up from the 55 reported before, so the last value is 105. It is not
    // capped at 100, and the expected lines must keep it that way.
    for (int progress = 56; progress <= 105; ++progress) {
        lines.push_back("progress " + std::to_string(progress) + " " + Text(texts.txtStatusCheck));
    }
    lines.insert(lines.end(), {"leave CheckRandomFiles", "hidden", "disc valid"});
    return lines;
}

// The lines of a verification that stops in the important-file step with `message`.
Lines FailingImportantFiles(const std::string& message) {
    // There is no "leave CheckImportantFiles" and nothing of the random step: the comparison with
    // this list also proves that the verification stops at its first failing check.
    const texts::UiTexts& texts = texts::Texts();
    return {"progress 5 " + Text(texts.txtStatusDecrypt),
            "progress 50 " + Text(texts.txtStatusReadInfo),
            "progress 55 " + Text(texts.txtStatusCheck),
            "enter CheckCompleteFiles",
            "leave CheckCompleteFiles",
            "enter CheckImportantFiles",
            "log " + message,
            "hidden",
            "disc invalid"};
}

// Holds a small disc with every important file but no control file. Each test seals it when its
// own preparation is done, because the seal records the state of that moment and later changes
// count as damage. The test framework makes a new fixture for each test, so damage done in one is
// not seen by another.
class SealVerifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& path : ImportantFiles()) {
            disc_.Write(path, "content of " + path);
        }
        // Becomes Lumora/HTML/0/0001.html. The page is recorded by a seal but is no important
        // file, so tests can use it for damage that the important-file step does not look for.
        disc_.Page("0001", "Prva", "<p>tekst</p>");
        // Its content need not be an archive: sealing and verifying treat the file as plain bytes.
        disc_.Write("Lumora/data.zip", "not really a zip");
        disc_.Write(".hidden/ignored", "the tree walk skips names beginning with a dot");
        // A folder without files gets an entry of its own in the control file. A later test
        // replaces it with a file of the same name.
        std::filesystem::create_directories(disc_.Root() / "Empty");
    }

    // Extra options follow the folder, as in "seal DIR --force". The result is returned unchecked,
    // since some tests expect a refusal.
    ProcessResult Seal(const Lines& extra = {}) {
        Lines args = {"seal", disc_.RootString()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDisctool(args);
    }
    // The program's own check without --full. It reads each important file but not every other
    // file, so a changed page can pass it.
    ProcessResult Verify() { return RunDisctool({"verify", disc_.RootString()}); }

    DiscBuilder disc_;
};

TEST_F(SealVerifyTest, ASealedDiscVerifies) {
    const ProcessResult sealed = Seal();
    ASSERT_EQ(sealed.exitCode, 0) << sealed.err;
    // Every file and folder except the skipped ones: 20 important files, the page, data.zip,
    // and the folders Docs, Docs\Images, Empty, Lumora, Lumora\HTML, Lumora\HTML\0,
    // Lumora\HTML\IMAGES.
    EXPECT_EQ(sealed.out, "29\n");

    const ProcessResult verified = Verify();
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_EQ(SplitLines(verified.out), PassingVerification());

    // Without DIR the current directory is the disc.
    const ProcessResult inPlace = RunDisctool({"verify"}, disc_.Root());
    // The same lines as with DIR given: the output does not depend on how the disc was named.
    EXPECT_EQ(inPlace.exitCode, 0);
    EXPECT_EQ(SplitLines(inPlace.out), PassingVerification());
}

TEST_F(SealVerifyTest, ImportantFilesAreRecordedUnderTheListedSpelling) {
    // On a disc that gives them another letter case the program still finds them; the
    // control file must record the list's spelling, which the verification looks up exactly.
    std::filesystem::rename(disc_.Root() / "Docs/index.html", disc_.Root() / "Docs/INDEX.HTML");
    // A whole folder is renamed here, not just a file, so the seal has to match each part of a
    // path without regard to letter case and not only the last name.
    std::filesystem::rename(disc_.Root() / "Lumora/HTML/IMAGES",
                            disc_.Root() / "Lumora/HTML/images");
    ASSERT_EQ(Seal().exitCode, 0);
    const ProcessResult verified = Verify();
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_EQ(SplitLines(verified.out), PassingVerification());
}

TEST_F(SealVerifyTest, AChangedImportantFileMakesTheDiscInvalid) {
    ASSERT_EQ(Seal().exitCode, 0);
    // The file is still there, so the check for missing files passes and the important-file step
    // is the one that fails, on the digest.
    disc_.Write("Docs/index.html", "changed");
    const ProcessResult verified = Verify();
    EXPECT_EQ(verified.exitCode, 1);
    // The literal is split after \x9c and \xbc because a hex escape takes in every hex digit that
    // follows. Joined up, the "be" of "berpr" and the "f" of "fung" would become part of the
    // escapes.
    EXPECT_EQ(SplitLines(verified.out), FailingImportantFiles("Datei Docs\\index.html: \xc3\x9c"
                                                              "berpr\xc3\xbc"
                                                              "fung fehlgeschlagen!"));
}

TEST_F(SealVerifyTest, AMissingRecordedFileMakesTheDiscInvalid) {
    ASSERT_EQ(Seal().exitCode, 0);
    // The page is not an important file. Its absence is noticed because every recorded path must
    // exist on the disc.
    std::filesystem::remove(disc_.Root() / "Lumora/HTML/0/0001.html");
    const ProcessResult verified = Verify();
    EXPECT_EQ(verified.exitCode, 1);
    const Lines lines = SplitLines(verified.out);
    // Stepping back three from the end is valid only when there are at least three lines, so a
    // shorter output must end the test here.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{"log Missing File: Lumora\\HTML\\0\\0001.html", "hidden", "disc invalid"}));
}

TEST_F(SealVerifyTest, SealRefusesADiscWithoutAnImportantFileUnlessForced) {
    // Two files are removed so that the refusal can be seen to name both, not just the first one
    // it meets.
    std::filesystem::remove(disc_.Root() / "Docs/untranslated");
    std::filesystem::remove(disc_.Root() / "rvut.od");
    const ProcessResult refused = Seal();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Docs\\untranslated"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("rvut.od"), std::string::npos) << refused.err;
    // A refused seal must leave no control file, or the disc would look sealed.
    EXPECT_FALSE(std::filesystem::exists(disc_.Root() / "registry.sig"));

    const ProcessResult forced = Seal({"--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    const ProcessResult verified = Verify();
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(SplitLines(verified.out),
              FailingImportantFiles("Datei Docs\\untranslated: Nicht in RecordedState enthalten!"));
}

TEST_F(SealVerifyTest, AnUnreadableControlFile) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no control file
        // The last lines expected on stdout. Only these are compared in full; what comes before
        // them is left open.
        Lines tail;
    };
    const Case cases[] = {
        {"missing",
         nullptr,
         {"log Critical Error! registry.sig not found!", "hidden", "disc invalid"}},
        {"not an envelope", "plain text", {"hidden", "disc invalid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has not been sealed in this test, so there may be no file to remove. That is
        // no error: remove then just returns false.
        std::filesystem::remove(disc_.Root() / "registry.sig");
        if (c.contents != nullptr) {
            disc_.Write("registry.sig", c.contents);
        }
        const ProcessResult verified = Verify();
        EXPECT_EQ(verified.exitCode, 1);
        const Lines lines = SplitLines(verified.out);
        ASSERT_GE(lines.size(), c.tail.size());
        EXPECT_EQ(Lines(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
        if (c.contents != nullptr) {
            // The log line is searched for anywhere and only by its start, because the text after
            // the colon is the reason given by the decryption.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.rfind("log Error while decrypting: ", 0) == 0;
            })) << verified.out;
        }
    }
}

TEST_F(SealVerifyTest, FullVerificationOfAnUnchangedDisc) {
    ASSERT_EQ(Seal().exitCode, 0);
    // The full check compares all recorded entries, folders included, which is why its count is
    // the 29 that the seal printed.
    const ProcessResult lines = RunDisctool({"verify", "--full", disc_.RootString()});
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(SplitLines(lines.out),
              Lines{"disc valid: all 29 recorded entries present and unchanged, nothing "
                    "unrecorded"});
    // Not a terminal: no progress bar.
    EXPECT_EQ(lines.err, "");

    // DIR is left out again, now together with options. The JSON is compared as text, so the order
    // of its keys and the line break at its end are fixed too.
    const ProcessResult json = RunDisctool({"verify", "--full", "--json"}, disc_.Root());
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"verdict\":\"valid\",\"missing\":[],\"changed\":[],\"unrecorded\":[]}\n");
}

TEST_F(SealVerifyTest, FullVerificationListsEveryMismatch) {
    // Written before the seal, so that it is recorded and its removal counts as missing. The three
    // steps after the seal make one mismatch of each kind: one changed, one missing, one not
    // recorded.
    disc_.Write("Lumora/HTML/1/1001.html", "a page that will go");
    ASSERT_EQ(Seal().exitCode, 0);
    disc_.Write("Lumora/HTML/0/0001.html", "changed, and not an important file");
    std::filesystem::remove(disc_.Root() / "Lumora/HTML/1/1001.html");
    disc_.Write("Docs/added.txt", "not recorded");
    // The sample check never looks at the page that changed.
    const ProcessResult lines = RunDisctool({"verify", "--full", disc_.RootString()});
    EXPECT_EQ(lines.exitCode, 1);
    EXPECT_EQ(SplitLines(lines.out),
              (Lines{"missing: Lumora\\HTML\\1\\1001.html", "changed: Lumora\\HTML\\0\\0001.html",
                     "not recorded: Docs\\added.txt",
                     "disc invalid: 1 missing, 1 changed, 1 not recorded"}));

    // In these literals four backslashes stand for two in the output, which is how JSON writes the
    // single one of a disc path.
    const ProcessResult json = RunDisctool({"verify", "--full", "--json", disc_.RootString()});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out,
              "{\"verdict\":\"invalid\",\"missing\":[\"Lumora\\\\HTML\\\\1\\\\1001.html\"],"
              "\"changed\":[\"Lumora\\\\HTML\\\\0\\\\0001.html\"],"
              "\"unrecorded\":[\"Docs\\\\added.txt\"]}\n");
}

TEST_F(SealVerifyTest, FullVerificationOfAFolderThatBecameAFileAndAnUnreadableControlFile) {
    ASSERT_EQ(Seal().exitCode, 0);
    // The folder has to go first, as a file cannot be written over a folder. Since the path exists
    // again, the entry is reported as changed and not as missing.
    std::filesystem::remove(disc_.Root() / "Empty");
    disc_.Write("Empty", "a file where a folder was recorded");
    const ProcessResult changed = RunDisctool({"verify", "--full", "--json", disc_.RootString()});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_EQ(nlohmann::json::parse(changed.out)["changed"], nlohmann::json({"Empty"}));

    // Without a readable control file there is nothing to compare with, so the changed "Empty" no
    // longer plays a part: the run reports the control file alone, and the JSON gains an "error"
    // key.
    disc_.Write("registry.sig", "not an envelope");
    const ProcessResult unreadable = RunDisctool({"verify", "--full", disc_.RootString()});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.out.rfind("disc invalid: the control file cannot be read: ", 0), 0u)
        << unreadable.out;
    const nlohmann::json json =
        nlohmann::json::parse(RunDisctool({"verify", "--full", "--json", disc_.RootString()}).out);
    EXPECT_EQ(json["verdict"], "invalid");
    EXPECT_TRUE(json.contains("error"));
}

// Both checks say on stderr why the disc is invalid: the program's check names its first failing
// check and file, the full check its first mismatch.
TEST_F(SealVerifyTest, EveryDiscInvalidSaysWhyOnStderr) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing and get the disc as their
        // argument.
        void (*spoil)(DiscBuilder&);
        // Both expected texts are compared with the start of stderr. One that ends in a line break
        // fixes its whole first line; the others leave the rest of the line open.
        std::string sample;  // the start of the program's check's line
        std::string full;    // the start of the full check's line
    };
    const std::string invalid = "disctool: disc invalid: ";
    const std::string password = "The envelope does not open with the password";
    const Case cases[] = {
        {"sealed with another password",
         [](DiscBuilder& disc) {
             // Seals the disc again from within the test with a password of its own. The control
             // file is then a well-formed envelope that disctool cannot open, unlike the plain
             // text of the earlier tests.
             disc.Seal(verify::ControlFilePassword{1, 2, 3});
         },
         invalid + "the control file registry.sig cannot be read: " + password,
         invalid + "the control file cannot be read: " + password},
        {"no control file",
         [](DiscBuilder& disc) { std::filesystem::remove(disc.Root() / "registry.sig"); },
         invalid + "missing: the control file registry.sig\n",
         invalid + "the control file cannot be read: "},
        {"a recorded page removed",
         [](DiscBuilder& disc) {
             std::filesystem::remove(disc.Root() / "Lumora/HTML/0/0001.html");
         },
         invalid + "the check that every recorded file is on the disc: missing: "
                   "Lumora\\HTML\\0\\0001.html\n",
         invalid + "missing: Lumora\\HTML\\0\\0001.html\n"},
        {"an important file changed",
         [](DiscBuilder& disc) { disc.Write("Docs/index.html", "changed"); },
         invalid + "the check of the important files: its content differs from its recorded "
                   "digest: Docs\\index.html\n",
         invalid + "changed: Docs\\index.html\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sealing at the start of each round makes the disc valid again after the round before.
        // The page removed in the third case, for example, is simply not recorded for the fourth,
        // so only the changed index.html can fail there.
        ASSERT_EQ(Seal().exitCode, 0);
        c.spoil(disc_);
        const ProcessResult sample = Verify();
        EXPECT_EQ(sample.exitCode, 1);
        EXPECT_EQ(sample.err.rfind(c.sample, 0), 0u) << sample.err;
        // The JSON goes to stdout, and the reason must still appear on stderr.
        const ProcessResult full = RunDisctool({"verify", "--full", "--json", disc_.RootString()});
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err.rfind(c.full, 0), 0u) << full.err;
        // Picks the case with the wrong password by its expected text. There both checks must add
        // the advice about which build of disctool can open the disc.
        if (c.sample.find(password) != std::string::npos) {
            for (const std::string& said : {sample.err, full.err}) {
                EXPECT_NE(said.find("disctool verify must come from a build with the password the "
                                    "disc was sealed with"),
                          std::string::npos)
                    << said;
            }
        }
        std::cout << sample.err << full.err;
    }
    // The last case left Docs/index.html changed. A new seal records that content, and a valid
    // disc must print nothing on stderr.
    ASSERT_EQ(Seal().exitCode, 0);
    EXPECT_EQ(Verify().err, "");
}

// Each command writes its file anew and renames it into place: a link of that name is
// replaced, and the file it pointed to outside the disc is left alone.
TEST_F(SealVerifyTest, NoCommandWritesThroughALink) {
    // A second folder holds the files the links point to, so a write through a link would show up
    // outside the disc.
    DiscBuilder outside;
    outside.Write("stopwords.txt", "i\nili\n");
    struct Case {
        const char* file;
        Lines args;
    };
    // The seal comes first on purpose: the commands after it change files it has recorded, which
    // the check after the loop relies on. `index` runs twice, once with each of its two files as
    // the link.
    const Case cases[] = {
        {"registry.sig", {"seal", disc_.RootString()}},
        {"rv.od", {"index", disc_.RootString()}},
        {"rvt.od", {"index", disc_.RootString()}},
        {"rvs.od", {"stopwords", (outside.Root() / "stopwords.txt").string(), disc_.RootString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path target = outside.Root() / (std::string(c.file) + ".target");
        outside.Write(target.filename().string(), "outside the disc");
        const std::filesystem::path entry = disc_.Root() / c.file;
        // Clears the name for the link. For registry.sig there is nothing to remove yet, as this
        // test has not sealed before.
        std::filesystem::remove(entry);
        std::filesystem::create_symlink(target, entry);
        const ProcessResult result = RunDisctool(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Three things are checked together: the target keeps its text, the entry is no longer a
        // link, and a regular file stands in its place. is_regular_file follows links, so it would
        // not be enough by itself.
        EXPECT_EQ(ReadFile(target), "outside the disc");
        EXPECT_FALSE(std::filesystem::is_symlink(entry));
        EXPECT_TRUE(std::filesystem::is_regular_file(entry));
        // Nothing of the write stays beside it.
        for (const auto& item : std::filesystem::directory_iterator(disc_.Root())) {
            EXPECT_EQ(item.path().filename().string().find(".new-"), std::string::npos);
        }
    }
    EXPECT_EQ(Verify().exitCode, 1);  // rv.od and rvs.od changed after the seal
    // A new seal records the files as the commands left them, which shows that the verification
    // before failed for their changed content only.
    ASSERT_EQ(Seal().exitCode, 0);
    EXPECT_EQ(Verify().exitCode, 0);
}

TEST(DisctoolVersion, PrintsTheProjectVersion) {
    const ProcessResult result = RunDisctool({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("disctool ", 0), 0u) << result.out;
    EXPECT_EQ(result.out.back(), '\n');
    // "disctool \n" has 10 characters, so at least one more must be printed as the version. The
    // number itself is left open and need not be updated here.
    EXPECT_GT(result.out.size(), std::string("disctool \n").size());
}

// A file gives 32 hex digits, a folder gives 0, and a missing path gives exit code 1 with nothing
// on stdout, so a caller cannot take an error for a digest.
TEST(Digest, FilesFoldersAndMissingPaths) {
    DiscBuilder disc;
    disc.Write("Docs/abc.txt", "abc");
    disc.Write("empty", "");
    struct Case {
        std::string path;
        int exitCode;
        std::string out;
    };
    // The same file is asked for by its relative path, by a disc path in other letter case and by
    // its absolute path, and must give one digest. The folder is tried with and without a slash at
    // its end.
    const Case cases[] = {
        {"Docs/abc.txt", 0, "900150983cd24fb0d6963f7d28e17f72\n"},
        // A disc path: backslashes, letter case resolved as on the disc.
        {"docs\\ABC.TXT", 0, "900150983cd24fb0d6963f7d28e17f72\n"},
        {"empty", 0, "d41d8cd98f00b204e9800998ecf8427e\n"},
        {"Docs", 0, "0\n"},
        {(disc.Root() / "Docs").string() + "/", 0, "0\n"},
        {(disc.Root() / "Docs/abc.txt").string(), 0, "900150983cd24fb0d6963f7d28e17f72\n"},
        {"Docs/absent.txt", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Runs in the disc's root, against which the relative paths are resolved. The absolute
        // ones do not depend on it.
        const ProcessResult result = RunDisctool({"digest", c.path}, disc.Root());
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

}  // namespace
}  // namespace tests
