// disctool index, stopwords, search and themes over a small fixture disc, read back by the
// search core exactly as the program reads them.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "common/DiscBuilder.h"
#include "platform/CodePage.h"
#include "tests/disctool/DisctoolRuns.h"
#include "texts/FoldedSearchTexts.h"
#include "texts/UiTexts.h"

namespace tests {
namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

// A program text as disctool prints it: UTF-8, its LF CR line breaks as newlines.
std::string Printed(std::u16string text) {
    // Each LF CR pair loses its CR and keeps the LF: "a\n\rb" becomes "a\nb". Searching on from
    // the same position is enough, as the kept LF is no longer followed by the CR just erased.
    for (size_t at = text.find(u"\n\r"); at != std::u16string::npos; at = text.find(u"\n\r", at)) {
        text.erase(at + 1, 1);
    }
    return platform::ToSystemCodePage(text) + "\n";
}

// Every line gets its newline, the last one too, as in the tool's output; an empty list gives an
// empty string.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The entries of a map of wide strings, through disctool dump.
std::map<std::string, std::string> DumpedMap(const std::filesystem::path& file) {
    const ProcessResult dump = RunDisctool({"dump", file.string()});
    // These checks are EXPECTs because ASSERT macros return without a value and so cannot stand in
    // a function that returns one.
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    const json document = json::parse(dump.out);
    EXPECT_EQ(document["class"], "DMap");
    std::map<std::string, std::string> entries;
    // Each entry is a two-element array, key atom then value atom. Type 15 is the wide-string
    // atom, so a map written with 8-bit strings (type 11) fails here even when its text is right.
    for (const json& entry : document["entries"]) {
        EXPECT_EQ(entry[0]["type"], 15);
        EXPECT_EQ(entry[1]["type"], 15);
        entries[entry[0]["value"]] = entry[1]["value"];
    }
    return entries;
}

// googletest makes a new fixture object for each test, so every test starts from its own disc
// holding only the pages of SetUp. A test must call Index() before it searches, since the pages
// alone hold no search data.
class IndexSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Block boundaries separate words, phrasing elements do not; script and style are not
        // text; character references (numeric and HTML5 named) are decoded.
        disc_.Page("0001", "  Prva \n objava  ",
                   "<p>Ljubav je mir</p><p>Kuća</p><script>tajnaskripta</script>"
                   "<style>p { color: red }</style>");
        // The <b> element must not split its word, so this page gives LJUBAVI. The three character
        // references stand for č, č and ž, which give ČČŽ. The two-letter "ab" is there to be left
        // out of the index.
        disc_.Page("0002", "Druga",
                   "<p>mirno more, <b>ljub</b>avi 12345 ab &#269;&#x10D;&zcaron;</p>");
        // With an empty title the page still gives index words but no entry in rvt.od, which is
        // what the search test needs for its untranslated line.
        disc_.Page("0003a", "", "<p>život mir</p>");
        // A page in the encoding it declares: "Šipak", "kuća" in windows-1250.
        disc_.Write("Lumora/HTML/0/0010.html",
                    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                    "charset=windows-1250\"><title>\x8aipak</title></head><body>ku\xe6"
                    "a</body></html>");
        // Not revelation pages: a wrong name, a page in the wrong folder, another document.
        disc_.Write("Lumora/HTML/0/0001x.html", "<p>krivo</p>");
        // The stray pages all hold the word "krivo", so taking in one of them would add a KRIVO
        // entry to rv.od and break the exact comparison.
        disc_.Write("Lumora/HTML/1/0002.html", "<p>krivo</p>");
        disc_.Write("Lumora/HTML/themes_overview.html", "<p>krivo</p>");
        disc_.Write("Lumora/HTML/0/..\\0004.html", "<p>krivo</p>");
    }

    // The search data: rv.od and rvt.od from the pages, rvs.od from an empty stop-word list.
    ProcessResult Index() {
        // The stop words are written here so that rvs.od exists before any test searches. That
        // step is checked on the spot; the result of the index run is returned for the caller to
        // check.
        disc_.Write("empty.txt", "");
        const ProcessResult stopWords =
            RunDisctool({"stopwords", (disc_.Root() / "empty.txt").string(), disc_.RootString()});
        EXPECT_EQ(stopWords.exitCode, 0) << stopWords.err;
        return RunDisctool({"index", disc_.RootString()});
    }
    // The whole query goes as a single argument, so blanks inside and around it reach disctool
    // unchanged.
    ProcessResult Search(const std::string& query) {
        return RunDisctool({"search", disc_.RootString(), query});
    }

    std::map<std::string, std::string> DumpedMap(const std::string& file) {
        // The qualification is needed: inside the class the plain name finds this member, which
        // hides the free function.
        return tests::DumpedMap(disc_.Root() / file);
    }

    DiscBuilder disc_;
};

TEST_F(IndexSearchTest, IndexBuildsTheWordAndTitleMaps) {
    const ProcessResult result = Index();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Words are upper-cased, and the numbers of their pages are joined by a space. Title words are
    // indexed with the body, hence PRVA, OBJAVA, DRUGA and ŠIPAK. KUĆA lists both 0001 and 0010
    // although the two pages use different encodings. The two-letter words "je" and "ab" are
    // absent, as is everything from script and style.
    EXPECT_EQ(DumpedMap("rv.od"), (std::map<std::string, std::string>{
                                      {"12345", "0002"},
                                      {"DRUGA", "0002"},
                                      {"KUĆA", "0001 0010"},
                                      {"LJUBAV", "0001"},
                                      {"LJUBAVI", "0002"},
                                      {"MIR", "0001 0003a"},
                                      {"MIRNO", "0002"},
                                      {"MORE", "0002"},
                                      {"OBJAVA", "0001"},
                                      {"PRVA", "0001"},
                                      {"ČČŽ", "0002"},
                                      {"ŠIPAK", "0010"},
                                      {"ŽIVOT", "0003a"},
                                  }));
    // The blanks and the line break in the title of 0001 collapse to single spaces, and 0003a has
    // no entry because its title is empty.
    EXPECT_EQ(DumpedMap("rvt.od"), (std::map<std::string, std::string>{
                                       {"0001", "Prva objava"},
                                       {"0002", "Druga"},
                                       {"0010", "Šipak"},
                                   }));
}

TEST_F(IndexSearchTest, SearchReadsTheIndexBack) {
    ASSERT_EQ(Index().exitCode, 0);
    // Search prints this text in place of a title for a page that rvt.od does not hold.
    const std::string untranslated = platform::ToSystemCodePage(texts::Texts().txtNotTranslated);
    struct Case {
        const char* query;
        int exitCode;
        std::string out;
    };
    // "mir" is part of MIR (0001, 0003a) and MIRNO (0002), so three pages come out. In "ljub mir",
    // "ljub" gives 0001 and 0002 through LJUBAV and LJUBAVI, and the intersection drops 0003a. "ab
    // c" has no word of three letters, which makes the query unusable. That ends with 1 just as an
    // empty result does; only the printed text tells them apart.
    const Case cases[] = {
        // A stem finds every index word holding it; lines in code-unit order of the numbers.
        {"mir", 0, Joined({"0001 Prva objava", "0002 Druga", "0003a " + untranslated})},
        {"  kuća ", 0, Joined({"0001 Prva objava", "0010 Šipak"})},
        // Every word must be found: the intersection.
        {"ljub mir", 0, Joined({"0001 Prva objava", "0002 Druga"})},
        {"mir nepostojeće", 1, Printed(texts::Texts().txtNothingFound)},
        {"ab c", 1, Printed(texts::Texts().txtQueryUnusable)},
        {"", 1, Printed(texts::Texts().txtQueryUnusable)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const ProcessResult result = Search(c.query);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

TEST_F(IndexSearchTest, StopWordsAreUpperCasedAndDropQueryWords) {
    ASSERT_EQ(Index().exitCode, 0);
    // The list mixes a byte-order mark, both kinds of line end, blanks around a word, an empty
    // line and mixed case. A mark left in place would spoil the first word, and an empty line
    // taken as a word would add a fourth entry.
    disc_.Write("stop.txt", "\xEF\xBB\xBFmir\r\n  Kuća \n\nlJUBAV\n");
    // Replaces the empty rvs.od from Index(). The index is not built again, so rv.od still holds
    // these words and their effect below comes from the search dropping them from the query.
    const ProcessResult written =
        RunDisctool({"stopwords", (disc_.Root() / "stop.txt").string(), disc_.RootString()});
    ASSERT_EQ(written.exitCode, 0) << written.err;

    const ProcessResult dump = RunDisctool({"dump", (disc_.Root() / "rvs.od").string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const json set = json::parse(dump.out);
    EXPECT_EQ(set["class"], "DSet");
    // Starts as an array because a default json is null, and an empty set would then be compared
    // as null.
    json words = json::array();
    for (const json& entry : set["entries"]) {
        words.push_back(entry[0]["value"]);
    }
    EXPECT_EQ(words, json({"KUĆA", "LJUBAV", "MIR"}));

    // The only word is a stop word whatever its case, so nothing is left to search for. A query
    // that keeps at least one word still runs, as the next one shows.
    EXPECT_EQ(Search("MiR").out, Printed(texts::Texts().txtQueryUnusable));
    const ProcessResult rest = Search("ljubav mirno");
    EXPECT_EQ(rest.exitCode, 0);
    EXPECT_EQ(rest.out, "0002 Druga\n");
}

TEST_F(IndexSearchTest, SearchDataThatCannotLoadExitThree) {
    ASSERT_EQ(Index().exitCode, 0);
    // Removed after indexing, so the other two files are in place and one missing map alone must
    // end the search with 3. The message for this goes to standard output, while a missing folder
    // is named on standard error.
    std::filesystem::remove(disc_.Root() / "rvt.od");
    const ProcessResult result = Search("mir");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, Printed(texts::Texts().txtLoadError));

    disc_.Write("rv.od", "damaged");
    EXPECT_EQ(Search("mir").exitCode, 3);

    const ProcessResult missing = RunDisctool({"search", (disc_.Root() / "nema").string(), "mir"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("nema"), std::string::npos);
}

TEST_F(IndexSearchTest, ThemesAndTheThemeSearch) {
    ASSERT_EQ(Index().exitCode, 0);
    // The fields are key, title, description and page numbers, separated by tabs. The lines are
    // out of order on purpose of the check below, which expects them sorted by key, and the last
    // line stops after its title, so its other two fields must come out empty.
    disc_.Write("Lumora/HTML/themen.tab",
                "002\tDRUGA TEMA\tOpis druge\t0002 0010\n001\tPrva tema\tOpis prve\t0001\n"
                "003\tTREĆA TEMA\n");
    const ProcessResult themes = RunDisctool({"themes", disc_.RootString()});
    ASSERT_EQ(themes.exitCode, 0) << themes.err;
    // Both sides are parsed, so the layout of the JSON does not matter, but the order of the array
    // does.
    EXPECT_EQ(json::parse(themes.out), json::parse(R"([
        {"key": "001", "title": "Prva tema", "description": "Opis prve", "revelations": "0001"},
        {"key": "002", "title": "DRUGA TEMA", "description": "Opis druge",
         "revelations": "0002 0010"},
        {"key": "003", "title": "TREĆA TEMA", "description": "", "revelations": ""}])"));

    // The query is upper-cased to TEMA and finds the two upper-case titles. "Prva tema" stays out
    // because this first search has results, so the folded one does not run.
    const ProcessResult found = RunDisctool({"search", "--themes", disc_.RootString(), "tema"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.out, "DRUGA TEMA\nTREĆA TEMA\n");
    // Titles are compared as stored: "Prva" holds no upper-case PRVA; only the second search,
    // with case and diacritics folded, finds it, and says so above the line.
    const ProcessResult none =
        RunDisctool({"search", "--themes", "--literal", disc_.RootString(), "prva"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, Printed(texts::Texts().txtNothingFound));
    const ProcessResult folded = RunDisctool({"search", "--themes", disc_.RootString(), "prva"});
    EXPECT_EQ(folded.exitCode, 0);
    EXPECT_EQ(
        folded.out,
        Printed(texts::FormatText(texts::txtFoldedThemesResult, u"prva", u"prva")) + "Prva tema\n");
}

TEST(IndexErrors, MissingFoldersAreNamed) {
    DiscBuilder disc;
    const std::string absent = (disc.Root() / "absent").string();
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // The second case has an existing but empty root, so the message must name the folder missing
    // below it, written with a backslash.
    const Case cases[] = {
        {{"index", absent}, "absent"},
        {{"index", disc.RootString()}, "Lumora\\HTML"},
        {{"stopwords", absent, disc.RootString()}, "absent"},
        {{"themes", absent}, "absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ProcessResult result = RunDisctool(c.args);
        // The failure code differs between the commands, so only 0 and 2 are ruled out; 2 would
        // mean that the arguments were refused before any folder was looked for.
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    }
}

TEST(IndexErrors, APageTooLargeToReadIsNamed) {
    DiscBuilder disc;
    disc.Page("0001", "Prva", "<p>tekst</p>");
    // resize_file needs an existing file, so an empty one is made first. It is then stretched to
    // 536,870,913 bytes, one more than 512 MiB, without taking that much disk space where sparse
    // files are supported.
    disc.Write("Lumora/HTML/0/0002.html", "");
    std::filesystem::resize_file(disc.Root() / "Lumora/HTML/0/0002.html",
                                 (std::uintmax_t{512} << 20) + 1);  // sparse
    // The limit is 1 GiB, or 1,073,741,824 bytes, two bytes less than two copies of the page would
    // take. A run that held the page twice would therefore run out of memory instead of giving the
    // message.
    const ProcessResult result =
        RunDisctoolWithMemoryLimit({"index", disc.RootString()}, size_t{1} << 30);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("0002.html: the page is larger than 512 MiB"), std::string::npos)
        << result.err;
    // Page 0001 is sound, yet one unreadable page must leave no index at all rather than one that
    // lacks a page.
    EXPECT_FALSE(std::filesystem::exists(disc.Root() / "rv.od"));
}

}  // namespace
}  // namespace tests
