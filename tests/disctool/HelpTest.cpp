// disctool's help, usage errors and messages, as a user at a terminal meets them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"

namespace tests {
namespace {

using Lines = std::vector<std::string>;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts once
// however many bytes it takes: "č" is C4 8D, where C4 counts and 8D does not, giving 1. Combining
// or double-width characters would also count as one each.
size_t Columns(const std::string& line) {
    return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Tabs are refused because Columns counts a tab as one column while a terminal may widen it to
// eight. The checks are EXPECTs, so one run reports every line that is too long.
void ExpectFitsEightyColumns(const std::string& text) {
    for (const std::string& line : SplitLines(text)) {
        EXPECT_LE(Columns(line), 80u) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
}

// The names in the overview's command list.
Lines ListedCommands(const std::string& overview) {
    Lines names;
    bool inList = false;
    for (const std::string& line : SplitLines(overview)) {
        if (line == "commands:") {
            inList = true;
        } else if (line.empty()) {
            // An empty line closes the list, so indented lines of later sections, such as the exit
            // codes, are not taken for commands.
            inList = false;
        } else if (inList && line.rfind("  ", 0) == 0) {
            // The name runs from the third character to the next space: in "  build  ..." that
            // space is at 7, so substr(2, 5) gives "build". A line indented by more than two
            // spaces would yield an empty name.
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return names;
}

TEST(DisctoolHelp, OverviewFitsEightyColumnsAndListsEveryCommandAndExitCode) {
    const ProcessResult help = RunDisctool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(help.out.rfind("usage: disctool COMMAND", 0), 0u) << help.out;
    ExpectFitsEightyColumns(help.out);
    // The comparison is exact, order included, so a command added to the overview must be added
    // here too.
    EXPECT_EQ(ListedCommands(help.out), (Lines{"build", "verify", "seal", "index", "stopwords",
                                               "search", "themes", "dump", "digest"}));
    // The line break, the indent and the space after the code are part of the search, so a digit
    // somewhere in the prose does not count as a listed code.
    for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  128+N "}) {
        EXPECT_NE(help.out.find(code), std::string::npos) << code;
    }
    EXPECT_EQ(RunDisctool({"-h"}).out, help.out);
    EXPECT_EQ(RunDisctool({"help"}).out, help.out);
}

TEST(DisctoolHelp, EveryCommandHasItsOwnHelpWithOptionsAndExitStatus) {
    // The commands come from the overview itself, so a newly listed one is checked without a
    // change here. An empty list would make the loop pass without checking anything; the exact
    // list in the test above guards against that.
    for (const std::string& command : ListedCommands(RunDisctool({"--help"}).out)) {
        SCOPED_TRACE(command);
        const ProcessResult help = RunDisctool({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("usage: disctool " + command, 0), 0u) << help.out;
        ExpectFitsEightyColumns(help.out);
        EXPECT_NE(help.out.find("\noptions:\n"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("  -h, --help "), std::string::npos) << help.out;
        // The position is kept so that the search for code 2 below starts at the exit status
        // section and cannot match earlier text.
        const size_t status = help.out.find("\nexit status:\n  0 ");
        ASSERT_NE(status, std::string::npos) << help.out;
        EXPECT_NE(help.out.find("\n  2 ", status), std::string::npos) << help.out;
        // Wherever it stands, and whatever else is given: no command runs.
        EXPECT_EQ(RunDisctool({command, "a", "b", "--help"}).out, help.out);
        EXPECT_EQ(RunDisctool({command, "-h"}).out, help.out);
        EXPECT_EQ(RunDisctool({"help", command}).out, help.out);
    }
}

TEST(DisctoolHelp, HelpThatCannotBeWrittenFails) {
    // /dev/full can be opened, but every write to it fails for lack of space, so help that never
    // reached its reader must not end with 0.
    const ProcessResult result = RunDisctoolWithStdout({"build", "--help"}, "/dev/full");
    EXPECT_EQ(result.exitCode, 1);
}

// Every message of a failure is a line that names the tool first, followed by nothing that
// would not name it (a usage line, an indented detail).
TEST(DisctoolMessages, EveryFailureStartsWithTheToolsName) {
    const ContentSource source;
    DiscBuilder place;
    place.Write("exists/file", "x");
    const std::string missing = (place.Root() / "absent").string();
    struct Case {
        Lines args;
        int exitCode;
        std::string says;
    };
    // Bad arguments end with 2 and a failed command with 1, but search and themes end with 3 when
    // their data is not there. The text in `says` has to stand in the first line of the error
    // output.
    const Case cases[] = {
        {{}, 2, "no command given"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"help", "frobnicate"}, 2, "help:"},
        {{"build"}, 2, "build: expects"},
        {{"build", source.RootString(), "out", "--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"build", source.RootString(), "out", "--stopword-share", "2"}, 2, "--stopword-share"},
        {{"build", source.RootString(), (place.Root() / "exists").string(), "--program", ""},
         1,
         "not built: "},
        {{"build", missing, "out"}, 1, "no such folder"},
        {{"verify", missing}, 1, "no such folder"},
        {{"seal", missing}, 1, "no such folder"},
        {{"index", missing}, 1, "no such folder"},
        {{"stopwords", missing, place.Root().string()}, 1, "no such file"},
        {{"search", missing, "svjetlo"}, 3, "no such folder"},
        {{"themes", missing}, 3, "no such folder"},
        {{"dump", missing}, 1, "absent"},
        {{"digest", missing}, 1, "no such file or folder"},
    };
    for (const Case& c : cases) {
        // Runs inside the temporary folder because several cases name a relative "out"; anything
        // created there goes away with the folder.
        const ProcessResult result = RunDisctool(c.args, place.Root());
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + c.says);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.rfind("disctool: ", 0), 0u) << result.err;
        const Lines lines = SplitLines(result.err);
        // Stops here on empty error output, since the next check reads lines[0].
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << result.err;
        for (const std::string& line : lines) {
            EXPECT_TRUE(line.rfind("disctool: ", 0) == 0 || line.rfind("usage: disctool", 0) == 0 ||
                        line.rfind("Try 'disctool", 0) == 0 || line.rfind("  ", 0) == 0)
                << line;
        }
        // The leading line break requires the usage line to come after the message, not in place
        // of it.
        if (c.exitCode == 2) {
            EXPECT_NE(result.err.find("\nusage: disctool "), std::string::npos) << result.err;
        }
    }
}

}  // namespace
}  // namespace tests
