// disctool build over small content folders: the disc it makes, what it refuses, and that a
// failed build leaves nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/ZipArchive.h"
#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class BuildTest : public ::testing::Test {
protected:
    fs::path Out() const { return place_.Root() / "disc"; }

    ProcessResult Build(const Lines& extra = {}) {
        Lines args = {"build", source_.RootString(), Out().string(), "--program", ""};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDisctool(args);
    }

    // After a failed build: no OUT and nothing else beside it.
    void ExpectNothingLeft(const Lines& expectedNames = {}) const {
        EXPECT_FALSE(fs::exists(Out()));
        EXPECT_EQ(FolderNames(place_.Root()), expectedNames);
    }

    ContentSource source_;
    DiscBuilder place_;  // the folder OUT is built in
};

TEST_F(BuildTest, MakesADiscThatVerifiesInFullAndSearches) {
    // Files the build writes replace any the content folder holds.
    source_.Write("Lumora/data.zip", "an old archive");
    source_.Write("rv.od", "an old index");
    const ProcessResult built = Build();
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // Not a terminal: no progress bar.
    EXPECT_EQ(built.err, "");
    const Lines summary = SplitLines(built.out);
    ASSERT_EQ(summary.size(), 8u) << built.out;
    EXPECT_EQ(summary[0], "disc: " + Out().string());
    EXPECT_EQ(summary[1], "pages: 4 (3 with a title)");
    EXPECT_EQ(summary[3], "stop words: 1");
    EXPECT_EQ(summary[4].rfind("archive: Lumora\\data.zip, 4 PDFs, ", 0), 0u) << summary[4];
    EXPECT_EQ(summary[5].rfind("program: none placed", 0), 0u) << summary[5];
    EXPECT_EQ(summary[7], "verification: disc valid");
    EXPECT_EQ(FolderNames(place_.Root()), Lines{"disc"});

    // The copied tree without the build's own inputs, and the files the build writes.
    EXPECT_EQ(FolderNames(Out()),
              (Lines{"Docs", "Lumora", "registry.sig", "rv.od", "rvs.od", "rvt.od", "rvut.od"}));
    EXPECT_TRUE(fs::is_regular_file(Out() / "Lumora/HTML/themen.tab"));

    // The archive holds each PDF under its bare number.
    platform::ZipArchive archive;
    archive.SetFileName((Out() / "Lumora/data.zip").string());
    Lines stored;
    for (int i = 0; i < archive.EntryCount(); ++i) {
        stored.push_back(archive.EntryName(i));
    }
    EXPECT_EQ(stored, source_.Numbers());
    archive.SetBaseDirectory(place_.RootString());
    archive.Extract(archive.FindEntry("0002a"));
    EXPECT_EQ(ReadFile(place_.Root() / "0002a"), OnePagePdf("Objava 0002a"));
    fs::remove(place_.Root() / "0002a");

    const ProcessResult full = RunDisctool({"verify", "--full", "--json", Out().string()});
    EXPECT_EQ(full.exitCode, 0) << full.out;
    EXPECT_EQ(nlohmann::json::parse(full.out)["verdict"], "valid");

    struct Query {
        std::string words;
        Lines lines;
    };
    const Query queries[] = {
        {"ljubav", {"0001 Prva objava", "0002 Druga objava"}},
        // A page without a title is listed with the program's text for it.
        {"nada", {"0002 Druga objava", "0002a Ova objava jo\xc5\xa1 nije prevedena."}},
        {"\xc5\xbeivot mir", {"1001 Tisu\xc4\x87u prva"}},
    };
    for (const Query& query : queries) {
        SCOPED_TRACE(query.words);
        const ProcessResult found = RunDisctool({"search", Out().string(), query.words});
        EXPECT_EQ(found.exitCode, 0) << found.err;
        EXPECT_EQ(SplitLines(found.out), query.lines);
    }
    // "bez" is a stop word of the list, so the query has nothing left to search for.
    EXPECT_NE(RunDisctool({"search", Out().string(), "bez"}).exitCode, 0);
}

TEST_F(BuildTest, StopWordsFromTheShareOfPagesWithoutAList) {
    fs::remove(source_.Root() / "stopwords.txt");
    const ProcessResult refused = Build();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("stopwords.txt"), std::string::npos) << refused.err;
    ExpectNothingLeft();

    // Titles count: "objava" and "prva" are on two of the four pages, as are "ljubav", "mir"
    // and "nada"; every other word is on one.
    const ProcessResult built = Build({"--stopword-share", "0.4"});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const nlohmann::json words =
        nlohmann::json::parse(RunDisctool({"dump", (Out() / "rvs.od").string()}).out);
    Lines stopWords;
    for (const nlohmann::json& entry : words["entries"]) {
        stopWords.push_back(entry[0]["value"]);
    }
    EXPECT_EQ(stopWords, (Lines{"LJUBAV", "MIR", "NADA", "OBJAVA", "PRVA"}));

    for (const char* share : {"0", "1.5", "half", ""}) {
        SCOPED_TRACE(share);
        EXPECT_EQ(Build({"--replace", "--stopword-share", share}).exitCode, 2);
    }
}

// The share's bound 1 and the warning's bound (a tenth of the index words stop words) are each
// tried at the bound and one past it.
TEST_F(BuildTest, TheShareOfPagesAndTheStopWordWarningAtTheirBounds) {
    fs::remove(source_.Root() / "stopwords.txt");
    // "ljubav" on every page: a share of 1 still leaves it, as it is on no more than all pages.
    source_.Page("0002a", "", "<p>Nada bez naslova, ljubav.</p>");
    const auto page1001 = [&](int extraWords) {
        std::string body = "<p>\xc5\xbdivot i mir, ljubav.";
        for (int i = 0; i < extraWords; ++i) {
            body += std::string(" rijec") + static_cast<char>('a' + i / 26) +
                    static_cast<char>('a' + i % 26);
        }
        source_.Page("1001", "Tisu\xc4\x87u prva", body + "</p>");
    };
    page1001(0);
    const ProcessResult whole = Build({"--stopword-share", "1"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(SplitLines(whole.out).at(3), "stop words: 0");
    EXPECT_EQ(Build({"--replace", "--stopword-share", "1.0000000000000002"}).exitCode, 2);

    // At 0.4 the words on two pages or more are stop words: "ljubav", "mir", "nada", "objava"
    // and "prva", five of 12 index words; the extra words of 1001 are on one page each.
    page1001(38);
    const ProcessResult tenth = Build({"--replace", "--stopword-share", "0.4"});
    ASSERT_EQ(tenth.exitCode, 0) << tenth.err;
    EXPECT_EQ(SplitLines(tenth.out).at(2), "index words: 50");
    EXPECT_EQ(SplitLines(tenth.out).at(3), "stop words: 5");
    EXPECT_EQ(tenth.err, "");
    page1001(37);
    const ProcessResult more = Build({"--replace", "--stopword-share", "0.4"});
    ASSERT_EQ(more.exitCode, 0) << more.err;
    EXPECT_EQ(more.err,
              "disctool: warning: --stopword-share 0.4 makes 5 of the 49 index words stop words "
              "(10.2 %), more than a tenth of them, and a query cannot use a stop word; give a "
              "larger share, or list the stop words in a stopwords.txt\n");
}

TEST_F(BuildTest, RefusesAContentFolderThatCannotMakeADiscNamingEachFault) {
    struct Case {
        const char* name;
        void (*spoil)(ContentSource&);
        Lines named;
    };
    const Case cases[] = {
        {"a missing important file",
         [](ContentSource& source) { fs::remove(source.Root() / "Docs/index.html"); },
         {"missing important file: Docs\\index.html"}},
        {"a page without its PDF",
         [](ContentSource& source) { fs::remove(source.Root() / "Revelations/0002.pdf"); },
         {"page without its PDF: revelation 0002", "Revelations/0002.pdf"}},
        {"a PDF that is none",
         [](ContentSource& source) { source.Write("Revelations/1001.pdf", "<html>"); },
         {"unreadable PDF: Revelations/1001.pdf (not a PDF"}},
        {"a PDF that is a folder",
         [](ContentSource& source) {
             fs::remove(source.Root() / "Revelations/0001.pdf");
             fs::create_directory(source.Root() / "Revelations/0001.pdf");
         },
         {"Revelations/0001.pdf"}},
        {"a PDF that is a pipe",
         [](ContentSource& source) {
             fs::remove(source.Root() / "Revelations/0001.pdf");
             ASSERT_EQ(mkfifo((source.Root() / "Revelations/0001.pdf").c_str(), 0644), 0);
         },
         {"unreadable PDF: Revelations/0001.pdf (not a regular file)"}},
        {"a missing theme booklet",
         [](ContentSource& source) { fs::remove(source.Root() / "Lumora/Theme Booklets/7.pdf"); },
         {"missing theme booklet: Lumora/Theme Booklets/7.pdf"}},
        {"the last booklet of the menu no PDF",
         [](ContentSource& source) { source.Write("Lumora/Theme Booklets/11.pdf", "<html>"); },
         {"unreadable PDF: Lumora/Theme Booklets/11.pdf (not a PDF"}},
        {"a theme table that begins with a byte-order mark",
         [](ContentSource& source) {
             source.Write("Lumora/HTML/themen.tab",
                          "\xEF\xBB\xBF"
                          "1\tLjubav\t0001\t\n");
         },
         {"byte-order mark at the start of Lumora/HTML/themen.tab",
          "save the file as UTF-8 without a byte-order mark"}},
        {"three faults at once, in one report",
         [](ContentSource& source) {
             fs::remove(source.Root() / "Lumora/HTML/default.css");
             fs::remove(source.Root() / "Revelations/0002a.pdf");
             fs::remove(source.Root() / "Lumora/Theme Booklets/1.pdf");
         },
         {"Lumora\\HTML\\default.css", "Revelations/0002a.pdf", "Lumora/Theme Booklets/1.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentSource source;
        c.spoil(source);
        const ProcessResult result =
            RunDisctool({"build", source.RootString(), Out().string(), "--program", ""});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // One report: what was refused, then each problem on a line of its own.
        EXPECT_TRUE(result.err.starts_with(
            "disctool: not built: the content folder cannot make a disc:\n  "))
            << result.err;
        for (const std::string& text : c.named) {
            EXPECT_NE(result.err.find(text), std::string::npos) << result.err;
        }
        ExpectNothingLeft();
    }
}

// autorun.inf's label is refused before anything is written unless Windows can show it as
// given: in code page 1250, in which it reads the file, and within AutoPlay's 32 characters.
TEST_F(BuildTest, RefusesALabelThatAutorunInfCannotHold) {
    const std::pair<std::string, std::string> cases[] = {
        {"Objave Đurđe Ćirić – prva knjiga!",
         "has 33 characters; AutoPlay shows at most 32 of autorun.inf's label"},
        {"Objave 日本 – ñ", "holds characters that code page 1250 lacks (日本ñ)"},
        {"LUMORA\r\nopen=other.exe", "holds a control character"},
        {"LUMORA \xC6", "is not UTF-8 text"},
    };
    for (const auto& [label, why] : cases) {
        SCOPED_TRACE(label);
        const ProcessResult result = Build({"--label", label});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("the label \"" + label + "\" " + why), std::string::npos)
            << result.err;
        ExpectNothingLeft();
    }
    // The image's volume ID holds 32 bytes, which AutoPlay's 32 characters may exceed.
    const std::string label = "Objave Đurđe Ćirić – prva knjiga";
    const ProcessResult image =
        Build({"--label", label, "--iso", (place_.Root() / "disc.iso").string()});
    EXPECT_EQ(image.exitCode, 1);
    EXPECT_NE(image.err.find("the label \"" + label +
                             "\" takes 38 bytes in UTF-8; the image's volume ID holds 32"),
              std::string::npos)
        << image.err;
    ExpectNothingLeft();
}

// A failure after the tree was built (here: the image cannot be written) leaves neither OUT
// nor anything of the build beside it; an existing OUT stays as it was.
TEST_F(BuildTest, AFailedBuildLeavesNothingBehind) {
    const fs::path image = place_.Root() / "no such folder" / "disc.iso";
    const ProcessResult failed = Build({"--iso", image.string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("no such folder"), std::string::npos) << failed.err;
    ExpectNothingLeft();

    place_.Write("disc/keep.txt", "an older disc");
    const ProcessResult exists = Build();
    EXPECT_EQ(exists.exitCode, 1);
    EXPECT_NE(exists.err.find("--replace"), std::string::npos) << exists.err;
    fs::remove(source_.Root() / "Revelations/0001.pdf");
    EXPECT_EQ(Build({"--replace"}).exitCode, 1);
    EXPECT_EQ(FolderNames(Out()), Lines{"keep.txt"});
    EXPECT_EQ(FolderNames(place_.Root()), Lines{"disc"});

    source_.Write("Revelations/0001.pdf", OnePagePdf("Objava 0001"));
    // OUT spelled with a trailing slash names the same folder.
    const ProcessResult replaced = RunDisctool(
        {"build", source_.RootString(), Out().string() + "/", "--program", "", "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_FALSE(fs::exists(Out() / "keep.txt"));
    EXPECT_EQ(FolderNames(place_.Root()), Lines{"disc"});
    EXPECT_EQ(RunDisctool({"verify", Out().string()}).exitCode, 0);
}

// The copy would take in the disc being built, and replacing OUT would remove the source.
TEST_F(BuildTest, RefusesFoldersInsideEachOther) {
    const ProcessResult inside =
        RunDisctool({"build", source_.RootString(), (source_.Root() / "disc").string()});
    EXPECT_EQ(inside.exitCode, 1);
    EXPECT_NE(inside.err.find("lies inside the content folder"), std::string::npos) << inside.err;
    EXPECT_FALSE(fs::exists(source_.Root() / "disc"));

    const ProcessResult around = RunDisctool(
        {"build", source_.RootString(), source_.Root().parent_path().string(), "--replace"});
    EXPECT_EQ(around.exitCode, 1);
    EXPECT_NE(around.err.find("lies inside the disc folder"), std::string::npos) << around.err;
    EXPECT_TRUE(fs::exists(source_.Root() / "stopwords.txt"));
}

// A link in the content folder is copied as the file it points to, so the disc holds no link
// and nothing the build writes can pass through one.
TEST_F(BuildTest, LinksInTheContentFolderAreCopiedAsFiles) {
    DiscBuilder elsewhere;
    elsewhere.Write("intro.pdf", OnePagePdf("Uvod"));
    elsewhere.Write("rv.od", "outside");
    fs::remove(source_.Root() / "Docs/Introduction.pdf");
    fs::create_symlink(elsewhere.Root() / "intro.pdf", source_.Root() / "Docs/Introduction.pdf");
    fs::create_symlink(elsewhere.Root() / "rv.od", source_.Root() / "rv.od");
    const ProcessResult built = Build();
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_FALSE(fs::is_symlink(Out() / "Docs/Introduction.pdf"));
    EXPECT_EQ(ReadFile(Out() / "Docs/Introduction.pdf"), OnePagePdf("Uvod"));
    EXPECT_FALSE(fs::is_symlink(Out() / "rv.od"));
    EXPECT_EQ(ReadFile(elsewhere.Root() / "rv.od"), "outside");
    EXPECT_EQ(RunDisctool({"verify", "--full", Out().string()}).exitCode, 0);
}

TEST_F(BuildTest, UsageErrorsExitTwo) {
    const std::vector<Lines> cases = {
        {"build"},
        {"build", source_.RootString()},
        {"build", source_.RootString(), "a", "b"},
        {"build", source_.RootString(), "out", "--frobnicate"},
        {"build", source_.RootString(), "out", "--iso"},
    };
    for (const Lines& args : cases) {
        SCOPED_TRACE(args.size());
        const ProcessResult result = RunDisctool(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("usage: disctool"), std::string::npos);
    }
}

}  // namespace
}  // namespace tests

namespace tests {
namespace {

// The arguments of a desktop entry's Exec value, decoded as a desktop environment does: the
// string escapes first, then the quoting of arguments; %k is the entry's own file.
Lines DesktopExecArguments(const std::string& entryText, const std::string& entryFile) {
    std::string value;
    for (const std::string& line : SplitLines(entryText)) {
        if (line.rfind("Exec=", 0) == 0) {
            value = line.substr(5);
        }
    }
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            unescaped += value[i];
        }
    }
    Lines arguments;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !current.empty()) {
                arguments.push_back(current == "%k" ? entryFile : current);
            }
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.empty()) {
        arguments.push_back(current == "%k" ? entryFile : current);
    }
    return arguments;
}

// A real program stands in for autorun_hr: it tells where it was started, with how many
// arguments and on which C library. Placed as place_/bin/autorun_hr.
fs::path PlaceStartProbe(const DiscBuilder& place) {
    fs::path program = place.Root() / "bin/autorun_hr";
    fs::create_directories(program.parent_path());
    fs::copy_file(START_PROBE, program);
    return program;
}

// The probe with the program folder's launcher beside it, as the program's build names it.
fs::path PlaceStartProbeWithLauncher(DiscBuilder& place) {
    fs::path program = PlaceStartProbe(place);
    place.Write("bin/autorun_hr.folder", std::string("autorun_hr\t") + LAUNCHER + "\tlauncher\n");
    return program;
}

// What the probe prints when started in `folder` with `arguments` arguments, on the C library
// of the program folder of the disc `disc`.
std::string StartedIn(const fs::path& folder, const fs::path& disc, int arguments = 0) {
    return "started in " + fs::canonical(folder).string() + " with " + std::to_string(arguments) +
           "\nlibc " + fs::canonical(disc).string() + "/linux-x86_64/lib/libc.so.6\n";
}
std::string StartedIn(const fs::path& root) {
    return StartedIn(root, root);
}

// The start script needs a display to name; the probe opens none.
Lines WithDisplay(const Lines& command) {
    Lines withDisplay = {"env", "DISPLAY=:0", "LD_LIBRARY_PATH=/nonexistent"};
    withDisplay.insert(withDisplay.end(), command.begin(), command.end());
    return withDisplay;
}

TEST_F(BuildTest, PlacesTheProgramWithLaunchersThatStartItInTheDiscRoot) {
    const fs::path program = PlaceStartProbe(place_);
    // A label of AutoPlay's 32 characters, in code page 1250 but for its ASCII.
    const std::string label = "Objave Đurđe Ćirić – prva knjiga";
    const ProcessResult built = RunDisctool({"build", source_.RootString(), Out().string(),
                                             "--program", program.string(), "--label", label});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("program: linux-x86_64/autorun_hr, started by autorun.desktop, "
                             "autorun.sh\n"),
              std::string::npos)
        << built.out;
    EXPECT_NE(built.out.find("autorun.inf: labels the disc \"" + label +
                             "\", with no open= entry: the disc has no Windows program"),
              std::string::npos)
        << built.out;
    const std::string started = StartedIn(Out());

    // The start script, called from elsewhere.
    const ProcessResult script =
        RunProgram(WithDisplay({(Out() / "autorun.sh").string()}), {.workingDirectory = "/"});
    EXPECT_EQ(script.exitCode, 0) << script.err;
    EXPECT_EQ(script.out, started);

    // The desktop entry: valid, and its command runs the script beside it.
    const fs::path entry = Out() / "autorun.desktop";
    const ProcessResult valid = RunProgram({"desktop-file-validate", entry.string()});
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    const Lines exec = DesktopExecArguments(ReadFile(entry), entry.string());
    ASSERT_FALSE(exec.empty());
    const ProcessResult desktop = RunProgram(WithDisplay(exec), {.workingDirectory = "/"});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.err;
    EXPECT_EQ(desktop.out, started);

    // Windows has no program to open on this disc: autorun.inf names none, and only the label.
    EXPECT_EQ(ReadFile(Out() / "autorun.inf"),
              "[autorun]\r\nlabel=Objave \xD0ur\xF0"
              "e \xC6iri\xE6 \x96 prva knjiga\r\n");
    // The folder: the program, the loader it names, its C library, the notices of the package
    // they came from. The program and its launchers are sealed with the rest.
    EXPECT_EQ(FolderNames(Out() / "linux-x86_64"),
              (Lines{"THIRD-PARTY-NOTICES.txt", "autorun_hr", "ld-linux-x86-64.so.2", "lib"}));
    // (A sanitizer's build of the probe needs more than the C library.)
    const Lines libraries = FolderNames(Out() / "linux-x86_64/lib");
    EXPECT_NE(std::find(libraries.begin(), libraries.end(), "libc.so.6"), libraries.end());
    const std::string notices = ReadFile(Out() / "linux-x86_64/THIRD-PARTY-NOTICES.txt");
    EXPECT_NE(notices.find("\nlibc6 "), std::string::npos);
    for (const std::string& library : libraries) {
        EXPECT_NE(notices.find("\n  lib/" + library + "\n"), std::string::npos) << library;
    }
    EXPECT_EQ(RunDisctool({"verify", "--full", Out().string()}).exitCode, 0);
}

// The launcher in the folder, which a user starts by hand: the program beside it starts on the
// folder's C library with the arguments passed on, in the current folder (the program finds
// its disc root itself), wherever it is started from, also in a copy of the folder elsewhere.
TEST_F(BuildTest, TheLauncherStartsTheProgramOnTheFoldersCLibrary) {
    const fs::path program = PlaceStartProbeWithLauncher(place_);
    const ProcessResult built =
        RunDisctool({"build", source_.RootString(), Out().string(), "--program", program.string()});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("program: linux-x86_64/autorun_hr.bin, started by "
                             "linux-x86_64/autorun_hr, autorun.desktop, autorun.sh\n"),
              std::string::npos)
        << built.out;
    EXPECT_EQ(FolderNames(Out() / "linux-x86_64"),
              (Lines{"THIRD-PARTY-NOTICES.txt", "autorun_hr", "autorun_hr.bin",
                     "ld-linux-x86-64.so.2", "lib"}));
    const fs::path launcher = Out() / "linux-x86_64/autorun_hr";
    EXPECT_NE(fs::status(launcher).permissions() & fs::perms::others_exec, fs::perms::none);
    EXPECT_NE(ReadFile(Out() / "linux-x86_64/THIRD-PARTY-NOTICES.txt")
                  .find("The launcher. autorun_hr in this folder"),
              std::string::npos);
    for (const fs::path& folder : {fs::path("/"), Out() / "linux-x86_64", Out()}) {
        SCOPED_TRACE(folder);
        const ProcessResult started =
            RunProgram(WithDisplay({launcher.string(), "a", "b c"}), {.workingDirectory = folder});
        EXPECT_EQ(started.exitCode, 0) << started.err;
        EXPECT_EQ(started.out, StartedIn(folder, Out(), 2));
    }
    // The start script still starts the program under its new name.
    EXPECT_EQ(RunProgram(WithDisplay({(Out() / "autorun.sh").string()})).out, StartedIn(Out()));
    EXPECT_EQ(RunDisctool({"verify", "--full", Out().string()}).exitCode, 0);

    const fs::path elsewhere = place_.Root() / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(
        RunProgram({"cp", "-a", (Out() / "linux-x86_64").string(), elsewhere.string()}).exitCode,
        0);
    const ProcessResult outside = RunProgram(
        WithDisplay({(elsewhere / "linux-x86_64/autorun_hr").string()}), {.workingDirectory = "/"});
    EXPECT_EQ(outside.out, StartedIn("/", elsewhere));
}

// Without a display the start script and the launcher say so alike, and fail.
TEST_F(BuildTest, WithoutADisplayTheStartScriptAndTheLauncherSaySoAndFail) {
    const fs::path program = PlaceStartProbeWithLauncher(place_);
    ASSERT_EQ(
        RunDisctool({"build", source_.RootString(), Out().string(), "--program", program.string()})
            .exitCode,
        0);
    for (const fs::path& start : {Out() / "autorun.sh", Out() / "linux-x86_64/autorun_hr"}) {
        SCOPED_TRACE(start);
        const ProcessResult started = RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                                  "XDG_RUNTIME_DIR=/nonexistent", start.string()});
        EXPECT_EQ(started.exitCode, 1);
        EXPECT_EQ(started.out, "");
        EXPECT_EQ(started.err,
                  "autorun_hr: no display to show the windows on (neither DISPLAY nor "
                  "WAYLAND_DISPLAY is set)\n");
    }
}

// A library that the program needs and that is installed nowhere: the build names it, exits 1
// and leaves nothing.
TEST_F(BuildTest, AProgramLibraryThatIsNotInstalledRefusesTheBuild) {
    const fs::path program = PlaceStartProbe(place_);
    ASSERT_EQ(
        RunProgram({"patchelf", "--add-needed", "libnot-installed-here.so.7", program.string()})
            .exitCode,
        0);
    const ProcessResult result =
        RunDisctool({"build", source_.RootString(), Out().string(), "--program", program.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("the library libnot-installed-here.so.7 that " + program.string() +
                              " needs is not installed"),
              std::string::npos)
        << result.err;
    ExpectNothingLeft({"bin"});
}

// The companion list beside the program adds its files to the folder; one that no Debian
// package installed has no notice to go with it, and the build refuses it.
TEST_F(BuildTest, ACompanionFileOfNoPackageRefusesTheBuild) {
    const fs::path program = PlaceStartProbe(place_);
    place_.Write("bin/own.conf", "ours\n");
    place_.Write("bin/stray.ttf", "not from a package\n");
    place_.Write("bin/autorun_hr.folder",
                 "# a comment\nfonts/own.conf\town.conf\town\nfonts/stray.ttf\tstray.ttf\n");
    const ProcessResult refused =
        RunDisctool({"build", source_.RootString(), Out().string(), "--program", program.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find((place_.Root() / "bin/stray.ttf").string() +
                               " belongs to no installed Debian package"),
              std::string::npos)
        << refused.err;
    ExpectNothingLeft({"bin"});

    // Without the stray file the project's own file is placed beside the program.
    place_.Write("bin/autorun_hr.folder", "fonts/own.conf\town.conf\town\n");
    const ProcessResult built =
        RunDisctool({"build", source_.RootString(), Out().string(), "--program", program.string()});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(ReadFile(Out() / "linux-x86_64/fonts/own.conf"), "ours\n");
}

TEST_F(BuildTest, TheImageHasJolietAndRockRidgeNamesAndVerifiesWhenExtracted) {
    const fs::path program = PlaceStartProbe(place_);
    const fs::path image = place_.Root() / "disc.iso";
    const ProcessResult built =
        RunDisctool({"build", source_.RootString(), Out().string(), "--program", program.string(),
                     "--iso", image.string()});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("image: " + image.string() + " (extracted again: disc valid)"),
              std::string::npos)
        << built.out;
    EXPECT_EQ(FolderNames(place_.Root()), (Lines{"bin", "disc", "disc.iso"}));

    // Joliet alone keeps the long, mixed-case names.
    const ProcessResult joliet =
        RunProgram({"xorriso", "-read_fs", "norock", "-indev", image.string(), "-ls", "/Lumora"});
    EXPECT_NE(joliet.out.find("'All Proclamations.pdf'"), std::string::npos) << joliet.out;

    // Extracted through Rock Ridge: the same disc, the start script still executable.
    DiscBuilder extracted;
    const fs::path tree = extracted.Root() / "tree";
    const ProcessResult extract =
        RunProgram({"osirrox", "-indev", image.string(), "-extract", "/", tree.string()});
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    const ProcessResult full = RunDisctool({"verify", "--full", tree.string()});
    EXPECT_EQ(full.exitCode, 0) << full.out;
    EXPECT_NE(fs::status(tree / "autorun.sh").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    EXPECT_EQ(RunProgram(WithDisplay({(tree / "autorun.sh").string()})).out, StartedIn(tree));
    // The extracted files are read-only, as on a disc; the temporary folder must still go.
    for (auto at = fs::recursive_directory_iterator(tree); at != fs::recursive_directory_iterator();
         ++at) {
        fs::permissions(at->path(), fs::perms::owner_all, fs::perm_options::add);
    }
}

}  // namespace
}  // namespace tests

namespace tests {
namespace {

// On a terminal (here the pseudo-terminal of script(1)) the build draws its bar; the run
// without one above printed nothing on stderr.
TEST_F(BuildTest, DrawsAProgressBarOnATerminal) {
    const std::string command = std::string("'") + DISCTOOL_BINARY + "' build '" +
                                source_.RootString() + "' '" + Out().string() + "' --program ''";
    const ProcessResult result = RunProgram({"script", "-qec", command, "/dev/null"});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    for (const char* step :
         {"copying", "packing the PDFs", "indexing", "sealing", "verifying disc"}) {
        EXPECT_NE(result.out.find(std::string("\r\x1b[2K") + step), std::string::npos) << step;
    }
    EXPECT_NE(result.out.find("[##############################] 100%"), std::string::npos);
    EXPECT_NE(result.out.find("verification: disc valid"), std::string::npos);

    // The full check's bar counts the bytes digested.
    const ProcessResult full =
        RunProgram({"script", "-qec",
                    std::string("'") + DISCTOOL_BINARY + "' verify --full '" + Out().string() + "'",
                    "/dev/null"});
    ASSERT_EQ(full.exitCode, 0) << full.out;
    EXPECT_NE(full.out.find("\r\x1b[2Kchecking digests"), std::string::npos) << full.out;
    EXPECT_NE(full.out.find("disc valid: all "), std::string::npos);
}

}  // namespace
}  // namespace tests

namespace tests {
namespace {

// An interrupt while the image is written (a stand-in xorriso that waits) unwinds the build:
// the exit code tells the signal, and neither OUT nor anything of the build stays.
TEST_F(BuildTest, AnInterruptLeavesNothingBehind) {
    const fs::path marker = place_.Root() / "tools" / "writing";
    place_.Write("tools/xorriso", "#!/bin/sh\necho $$ > '" + marker.string() + ".part'\nmv '" +
                                      marker.string() + ".part' '" + marker.string() +
                                      "'\nexec sleep 60\n");
    fs::permissions(place_.Root() / "tools/xorriso", fs::perms::owner_all);
    const fs::path image = place_.Root() / "disc.iso";
    const ProcessResult result = RunDisctoolInterrupted(
        {"build", source_.RootString(), Out().string(), "--program", "", "--iso", image.string()},
        place_.Root() / "tools", [&](int pid) {
            for (int i = 0; i < 600 && !fs::exists(marker); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ASSERT_TRUE(fs::exists(marker));
            kill(pid, SIGTERM);
            kill(std::stoi(ReadFile(marker)), SIGTERM);  // as a terminal would signal both
        });
    EXPECT_EQ(result.exitCode, 128 + SIGTERM) << result.err;
    EXPECT_NE(result.err.find("interrupted"), std::string::npos) << result.err;
    fs::remove_all(place_.Root() / "tools");
    ExpectNothingLeft();
}

}  // namespace
}  // namespace tests
