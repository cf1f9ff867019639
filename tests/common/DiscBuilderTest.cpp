// The disc builder against the program's own readers: a disc with every part on it opens in the
// search, the archive and the verification, and the damage it does is the damage they see.
#include "common/DiscBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"
#include "platform/ZipArchive.h"
#include "search/FulltextSearch.h"
#include "search/SearchData.h"
#include "search/ThemeSearch.h"
#include "verify/CheckInstallation.h"
#include "verify/StatusWindow.h"

namespace {

class NoWindow : public verify::StatusWindow {
public:
    void ShowStatus(const std::u16string&, int) override {}
    void HideStatusWindow() override {}
};

// Counts the reports rather than dropping them, so a test can require that the search data loaded
// without one.
class NoReport : public search::LoadFailureHandler {
public:
    void ReportLoadError() override { ++reports; }
    int reports = 0;
};

// One disc with every part on it, sealed with the build's own password.
tests::DiscBuilder FullDisc() {
    tests::DiscBuilder disc;
    // ImportantFiles comes first so that later parts replace its filler wherever both write the
    // same path, and Seal comes last so that it records the finished disc.
    disc.ImportantFiles()
        .Page("0182", "Objava", "<p>svjetlo</p>")
        .SearchData({{u"SVJETLO", u"0182"}}, {{u"0182", u"Objava"}}, {u"ILI"})
        .Themes("a\tSVJETLO\t\t0182\n")
        .Archive({{"0182", "%PDF-1.4 revelation 0182"}})
        .Seal();
    return disc;
}

// Each call has its own flag and checks it against the outcome: it must be set for Invalid and
// stay clear for every other result.
verify::VerificationOutcome Verify(const tests::DiscBuilder& disc) {
    NoWindow window;
    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    std::atomic<bool> invalid{false};
    const auto outcome = verify::VerifyDisc(disc.Root(), window, channel, {invalid});
    EXPECT_EQ(invalid.load(), outcome == verify::VerificationOutcome::Invalid);
    return outcome;
}

TEST(DiscBuilder, EveryPartIsWhereTheProgramLooksForIt) {
    const tests::DiscBuilder disc = FullDisc();
    const platform::DiscFileSystem files(disc.Root());
    EXPECT_TRUE(files.FileExists("Lumora\\HTML\\0\\0182.html"));
    EXPECT_NE(disc.Read("Lumora\\HTML\\0\\0182.html").find("<title>Objava</title>"),
              std::string::npos);

    platform::DiagnosticChannel channel(std::make_shared<platform::NullSink>());
    NoReport handler;
    search::SearchData data(files, channel, handler);
    // The query is in lower case while the index holds SVJETLO, so a hit also shows that case does
    // not matter.
    const search::SearchOutcome found = search::RunFulltextSearch(data, u"svjetlo");
    ASSERT_EQ(found.kind, search::SearchOutcome::Kind::Results);
    // Stops the test here otherwise, since the next check reads lines[0].
    ASSERT_EQ(found.lines.size(), 1u);
    EXPECT_NE(found.lines[0].find(u"0182"), std::u16string::npos);
    EXPECT_EQ(search::RunThemeSearch(data, u"svjetlo").kind, search::SearchOutcome::Kind::Results);
    EXPECT_EQ(handler.reports, 0);

    platform::ZipArchive archive;
    archive.SetFileName(platform::ProgramPath(disc.Native(tests::DiscBuilder::kArchive)));
    // An index of 0 counts as found; the archive holds just this one entry.
    ASSERT_GE(archive.FindEntry("0182"), 0);

    // Checked on the same disc the search and the archive have just read, so one disc has to
    // satisfy all three.
    EXPECT_EQ(Verify(disc), verify::VerificationOutcome::Valid);
}

TEST(DiscBuilder, DamageAfterSealingFailsTheVerification) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(tests::DiscBuilder&);
    };
    // The first case keeps the file's size, so the size alone does not give it away. The last
    // leaves the recorded files untouched and replaces only the control file.
    const Case cases[] = {
        {"an important file changed", [](tests::DiscBuilder& d) { d.Damage("rv.od"); }},
        {"an important file removed", [](tests::DiscBuilder& d) { d.Remove("Docs\\index.html"); }},
        {"a page removed", [](tests::DiscBuilder& d) { d.Remove("Lumora\\HTML\\0\\0182.html"); }},
        {"the control file garbled", [](tests::DiscBuilder& d) { d.ControlFileBytes("garbage"); }},
    };
    for (const Case& c : cases) {
        // A fresh disc for each case, so that one case's damage cannot make the next one fail
        // verification.
        tests::DiscBuilder disc = FullDisc();
        c.damage(disc);
        EXPECT_EQ(Verify(disc), verify::VerificationOutcome::Invalid) << c.what;
    }
}

TEST(DiscBuilder, DamageChangesTheBytesAndKeepsTheSize) {
    tests::DiscBuilder disc;
    // "abc" becomes "Abc": the first byte differs, while the size of 3 and the tail "bc" stay. The
    // empty file has no byte to flip, so it becomes "x" and is the one case where the size grows.
    disc.Write("a.bin", "abc").Write("empty", "").Damage("a.bin").Damage("empty");
    EXPECT_EQ(disc.Read("a.bin").size(), 3u);
    EXPECT_NE(disc.Read("a.bin"), "abc");
    EXPECT_EQ(disc.Read("a.bin").substr(1), "bc");
    EXPECT_EQ(disc.Read("empty").size(), 1u);
    // A missing file must throw, not read as empty, or a mistyped path could pass for an empty
    // file.
    EXPECT_THROW(disc.Read("missing"), std::runtime_error);
}

}  // namespace
