// The demo edition as a user meets it: the disc made from its content folder verifies, its
// searches give the lines that its texts call for, and every revelation prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "AppTestSupport.h"
#include "DemoDisc.h"
#include "app/core/BookletTable.h"
#include "app/core/RevelationPrinter.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "search/QueryWords.h"
#include "texts/Edition.h"
#include "texts/UiTexts.h"

namespace {

namespace fs = std::filesystem;
using tests::DemoDisc;
using tests::Disctool;
using tests::ErrorOutput;

constexpr char kQueryUnusable[] =
    "Vaši pojmovi za traženje nisu mogli biti iskorišteni \n"
    "za potragu. Sadrže riječi koje se pojavljuju u \n"
    "previše objava. Time je rezultat potrage neupotrebljiv.\n";
constexpr char kNothingFound[] =
    "Pojmovi koje ste tražili, nažalost nisu pronađeni. \n"
    "Unesite manje pojmova ili općenitije pojmove te \n"
    "provjerite pravopis.\n";

TEST(DemoEdition, TheDiscVerifies) {
    const tests::CommandResult verified = Disctool({"verify", DemoDisc().string()});
    EXPECT_EQ(verified.exitCode, 0) << verified.out;
    EXPECT_NE(verified.out.find("disc valid"), std::string::npos) << verified.out;
    // The archive holds one PDF per page, under the bare number.
    const tests::CommandResult listed = tests::Run(
        {"zipinfo", "-1", (DemoDisc() / "Lumora" / "data.zip").string()}, ErrorOutput::Collected);
    std::string expected;
    for (const std::string& number : tests::RevelationNumbers()) {
        expected += number + "\n";
    }
    EXPECT_EQ(listed.out, expected);
    EXPECT_EQ(tests::RevelationNumbers().size(), 30u);
}

// The demo disc's program shows the demo edition's own data, never a bracketed placeholder:
// not in its booklet menu, not in the damaged-disc text, and it was not built with them.
TEST(DemoEdition, TheProgramCarriesTheDemoEditionsOwnData) {
    for (const std::u16string_view title : app::BookletTitles()) {
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(title.find(u'['), std::u16string_view::npos);
    }
    EXPECT_EQ(texts::Texts().txtDiscAltered.find(u'['), std::u16string::npos);
    // Booklet k holds theme k of the disc: the menu names it as the theme table does.
    const tests::CommandResult dumped = Disctool({"themes", DemoDisc().string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.out;
    const nlohmann::json themes = nlohmann::json::parse(dumped.out);
    ASSERT_EQ(themes.size(), app::BookletTitles().size());
    for (size_t k = 0; k < themes.size(); ++k) {
        EXPECT_EQ(platform::ToSystemCodePage(search::UpperCase(app::BookletTitles()[k])),
                  themes[k]["title"].get<std::string>())
            << "booklet " << k + 1;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(DemoDisc())) {
        if (entry.is_regular_file() && entry.path().filename() == "autorun_hr") {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), {}};
            EXPECT_EQ(bytes.find(texts::kPlaceholderMarker), std::string::npos) << entry.path();
        }
    }
}

struct Query {
    const char* text;
    bool themes;
    int exitCode;
    std::string lines;
    bool literal = false;  // disctool search --literal
};

// The notice above the lines found only with the diacritics folded.
std::string FoldedNotice(const std::string& typed, const std::string& searched, bool themes) {
    return "Za “" + typed + "” nije pronađeno ništa; prikazani su rezultati za: " + searched +
           (themes ? ". Ova lista sadrži teme koje sadrže sve te pojmove (I Potraga). Kliknite na "
                     "knjigu kako biste mogli pročitati listu primljenih objava. Kako biste "
                     "otvorili određenu objavu, potrebno je da kliknete na odgovarajući redak.\n"
                   : ". Ova lista sadrži sve objave koje sadrže sve te pojmove (I Potraga). "
                     "Otvorite objavu koju želite duplim klikom na odgovarajući redak.\n");
}

TEST(DemoEdition, EveryQueryGivesTheLinesOfTheDemoTexts) {
    const Query queries[] = {
        // The README's walk-through: a handful of pages, one without a title.
        {"svjetlo", false, 0,
         "0001 Jutarnje svjetlo\n0003 Svijeća na stolu\n0012 Svjetionik\n"
         "0012a Svjetionik u magli\n0019 Ova objava još nije prevedena.\n"
         "1001 Svjetlo u prozoru\n"},
        {"kruh", false, 0,
         "0004 Kruh na prozoru\n0008 Prvo se pomirite\n0017 Večera s nepoznatim\n"
         "0120 Ribarski kruh\n"},
        // Both words on one page only.
        {"kruh more", false, 0, "0120 Ribarski kruh\n"},
        // A stem finds the longer words: TIŠINA, TIŠINE.
        {"tišin", false, 0, "0009 Tišina u kapelici\n0021 Zvono u podne\n"},
        // The number printed on each page is a word of its own.
        {"0012", false, 0, "0012 Svjetionik\n0012a Svjetionik u magli\n"},
        {"KRUH zzzz", false, 1, kNothingFound},
        {"ab", false, 1, kQueryUnusable},
        {"koji samo", false, 1, kQueryUnusable},  // stop words only
        {"mir", true, 0, "MIR U SRCU\nPRAŠTANJE I POMIRENJE\n"},
        {"rad odmor", true, 0, "RAD I ODMOR\n"},
        {"Tišina", true, 0, "MOLITVA I TIŠINA\n"},
        {"svjetionik", true, 1, kNothingFound},
        // Typed without diacritics: found once they are folded, with the notice; not with
        // --literal.
        {"svijeca", false, 0,
         FoldedNotice("svijeca", "svijeća", false) + "0003 Svijeća na stolu\n"},
        {"svijeca", false, 1, kNothingFound, true},
        {"tisina", false, 0, FoldedNotice("tisina", "tišina", false) + "0009 Tišina u kapelici\n"},
        {"prastanje", true, 0,
         FoldedNotice("prastanje", "praštanje", true) + "PRAŠTANJE I POMIRENJE\n"},
        {"prastanje", true, 1, kNothingFound, true},
    };
    for (const Query& query : queries) {
        std::vector<std::string> args{"search"};
        if (query.themes) {
            args.emplace_back("--themes");
        }
        if (query.literal) {
            args.emplace_back("--literal");
        }
        args.push_back(DemoDisc().string());
        args.emplace_back(query.text);
        const tests::CommandResult found = Disctool(args);
        EXPECT_EQ(found.exitCode, query.exitCode) << query.text;
        EXPECT_EQ(found.out, query.lines) << query.text;
    }
}

TEST(DemoEdition, EachOfTheElevenThemesHasItsBookletAndListsPagesOfTheDisc) {
    const tests::CommandResult dumped = Disctool({"themes", DemoDisc().string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.out;
    const nlohmann::json themes = nlohmann::json::parse(dumped.out);
    ASSERT_EQ(themes.size(), 11u);
    int booklet = 0;
    for (const nlohmann::json& theme : themes) {
        ++booklet;
        char key[12];
        std::snprintf(key, sizeof key, "%03d", booklet);
        EXPECT_EQ(theme["key"], key);
        EXPECT_TRUE(fs::exists(DemoDisc() / "Lumora" / "Theme Booklets" /
                               (std::to_string(booklet) + ".pdf")));
        std::istringstream numbers(theme["revelations"].get<std::string>());
        size_t listed = 0;
        for (std::string number; numbers >> number; ++listed) {
            EXPECT_TRUE(fs::exists(DemoDisc() / "Lumora" / "HTML" / number.substr(0, 1) /
                                   (number + ".html")))
                << key << " lists " << number;
        }
        EXPECT_GE(listed, 2u) << key;
    }
}

// Sends this process's standard output to a file while it lives: the print verb's lp inherits
// it and says there which request it made.
class CapturedStdout {
public:
    explicit CapturedStdout(const fs::path& file) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~CapturedStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

private:
    int saved_;
};

// Polls, for at most two minutes, until `done` holds.
template <typename Probe>
bool WaitUntil(Probe done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

TEST(DemoEditionPrint, EveryRevelationPrintsThroughTheDefaultQueue) {
    const char* server = std::getenv("CUPS_SERVER");
    const char* out = std::getenv("CUPS_PDF_OUT");
    if (server == nullptr || out == nullptr) {
        GTEST_SKIP() << "needs the fixture cups (CUPS_SERVER, CUPS_PDF_OUT)";
    }
    const fs::path output = out;
    tests::TempFolder folder;
    // The print files go to a temporary folder of this test alone, so that none of an earlier
    // run stands in for this run's extraction.
    tests::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().string());
    const std::string tempDir = platform::TempDirPath();
    platform::ZipArchive archive;
    app::OpenRevelationArchive(archive, platform::ProgramPath(DemoDisc()), tempDir);
    tests::RecordingBox box;
    app::SystemShell shell(box);
    tests::RecordingMessages messages;
    app::RevelationPrinter printer(archive, shell, messages, tempDir);

    const std::vector<std::string> numbers = tests::RevelationNumbers();
    const fs::path lpOutput = folder / "lp.out";
    const std::regex requestId("request id is \\S+-([0-9]+)");
    std::set<std::string> jobs;
    {
        CapturedStdout capture(lpOutput);
        for (const std::string& number : numbers) {
            EXPECT_TRUE(printer.PrintRevelation(std::u16string(number.begin(), number.end())))
                << number;
        }
        // Each lp, detached, says which request it made.
        WaitUntil([&] {
            const std::string said = tests::ReadFile(lpOutput);
            jobs.clear();
            for (auto it = std::sregex_iterator(said.begin(), said.end(), requestId);
                 it != std::sregex_iterator(); ++it) {
                jobs.insert((*it)[1].str());
            }
            return jobs.size() == numbers.size();
        });
    }
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(jobs.size(), numbers.size()) << tests::ReadFile(lpOutput);

    // What went to the queue is the revelation's own PDF, taken out of the archive.
    for (const std::string& number : numbers) {
        const fs::path printFile = platform::NativePath(tempDir) / ("rv" + number + ".pdf");
        EXPECT_EQ(tests::ReadFile(printFile),
                  tests::ReadFile(tests::DemoSource() / "Revelations" / (number + ".pdf")))
            << number;
    }

    // Every job comes out of the queue as a PDF of the revelation's pages. The queue renders
    // the text anew (its fonts lose their character codes), so the job is known by its title,
    // the name of the file that was printed.
    const std::regex ofJob("(^|[^0-9A-Za-z])job_([0-9]+)([^0-9]|$)");
    const std::regex title("Title:\\s+\\(?rv([0-9]{4}[ab]?)\\.pdf");
    const std::regex pages("Pages:\\s+([0-9]+)");
    std::map<std::string, std::string> printedPages;  // revelation number -> "Pages" of its job
    const bool complete = WaitUntil([&] {
        std::error_code error;
        for (fs::directory_iterator it(output, error), end; !error && it != end;
             it.increment(error)) {
            std::smatch job;
            const std::string name = it->path().filename().string();
            if (!std::regex_search(name, job, ofJob) || jobs.count(job[2].str()) == 0) {
                continue;
            }
            // cups-pdf may still be writing it: a file that pdfinfo cannot read yet is looked
            // at again on the next round.
            const tests::CommandResult info =
                tests::Run({"pdfinfo", it->path().string()}, ErrorOutput::Collected);
            std::smatch number, count;
            if (info.exitCode == 0 && std::regex_search(info.out, number, title) &&
                std::regex_search(info.out, count, pages)) {
                printedPages[number[1].str()] = count[1].str();
            }
        }
        return printedPages.size() == numbers.size();
    });
    EXPECT_TRUE(complete) << printedPages.size() << " of " << numbers.size() << " printed";
    for (const std::string& number : numbers) {
        const tests::CommandResult source = tests::Run(
            {"pdfinfo", (tests::DemoSource() / "Revelations" / (number + ".pdf")).string()},
            ErrorOutput::Collected);
        std::smatch count;
        ASSERT_TRUE(std::regex_search(source.out, count, pages)) << source.out;
        EXPECT_EQ(printedPages[number], count[1].str()) << number;
    }
}

}  // namespace
