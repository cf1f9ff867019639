/*
 * Tests how a control file is sealed, read back and refused, from the recorded map of a small disc
 * up to the verdict of a whole run. A DiscBuilder lays out the disc and writes its control file,
 * either sealed from a map or as raw bytes; a run then verifies the disc and collects the
 * diagnostic lines and window calls that the tests compare. The unusable control files stand in
 * one table whose entries build their bytes from the disc handed to them, so a single test drives
 * them all. The size test relies on the POSIX calls truncate and getrusage.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "VerifyTestSupport.h"
#include "persist/ObjStream.h"
#include "platform/CodePage.h"
#include "platform/DiscFileSystem.h"
#include "texts/UiTexts.h"
#include "verify/CheckInstallation.h"
#include "verify/ControlFile.h"
#include "verify/Envelope.h"

namespace {

using tests::DiscBuilder;
using tests::kTestPassword;
using tests::SmallDisc;
namespace LumoraCrypt = verify::LumoraCrypt;
using verify::VerificationOutcome;

// Wraps any container in a sound envelope under the test password, so that a refusal must come
// from the object inside and not from the decryption.
std::string Sealed(const persist::TObject* object) {
    persist::RegisterContainerClasses();
    return LumoraCrypt::SealEnvelope(persist::WriteObjectToBytes(object), kTestPassword);
}

// Has to match the recorded window calls character for character, hence the conversion to the
// system code page.
std::string ProgressLine(int progress, const std::u16string& text) {
    return "progress " + std::to_string(progress) + " " + platform::ToSystemCodePage(text);
}

TEST(ControlFile, RoundTripThroughTheSealerAndTheReader) {
    DiscBuilder disc = SmallDisc();
    const auto recorded = disc.RecordedState();
    disc.Seal(*recorded, kTestPassword);
    const auto read = verify::ReadControlFile(platform::DiscFileSystem(disc.Root()), kTestPassword);
    ASSERT_EQ(read->Size(), recorded->Size());
    // Both iterators advance together but only `a` is tested for the end, so the size assertion
    // above must stop the test first; with a shorter `recorded`, `b` would run past its end.
    for (persist::DIterator a = read->Start(), b = recorded->Start(); !a.AtEnd();
         a.Advance(), b.Advance()) {
        EXPECT_EQ(a.Key(), b.Key());
        EXPECT_EQ(a.Value(), b.Value());
    }
}

TEST(ControlFile, SealRecordsFilesAndFoldersButNotTheSkippedNames) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    const auto read = verify::ReadControlFile(platform::DiscFileSystem(disc.Root()), kTestPassword);
    EXPECT_EQ(tests::ValueOf(*read, "Docs"), "0");
    EXPECT_EQ(tests::ValueOf(*read, "Docs\\index.html"),
              tests::Md5sumOf(disc.Native("Docs\\index.html")));
    // A recorded entry holds "0" or a digest, so an empty value means that the key is absent. The
    // path under Docs shows that skipping also applies below the root.
    for (const char* skipped : {".hidden", "registry.raw", "Docs\\keyspace.dat", "registry.sig"}) {
        EXPECT_EQ(tests::ValueOf(*read, skipped), "") << skipped;
    }
}

// Each control file that cannot be used leaves the disc invalid with "Error while decrypting",
// after the window showed 5 %, 50 % and 55 %, and runs no check.
struct UnusableControlFile {
    const char* name;
    // Gets the disc under test, so the bytes can be a correct control file for it except for the
    // one defect of the case.
    std::function<std::string(const DiscBuilder&)> bytes;
    // If left empty, the test only requires that some text follows the "Error while decrypting"
    // prefix.
    std::string message = "";  // the value of the diagnostic line, where it is ours
};

// Toggles the top bit of one byte. `fromEnd` counts from 1 for the last byte and must not exceed
// the size: with 100 bytes, 17 selects index 83.
std::string Flipped(std::string bytes, size_t fromEnd) {
    bytes[bytes.size() - fromEnd] ^= static_cast<char>(0x80);
    return bytes;
}

const UnusableControlFile kUnusable[] = {
    {"another password",
     [](const DiscBuilder& disc) {
         verify::ControlFilePassword other = kTestPassword;
         // The password differs from the right one in a single bit.
         other[23] ^= 0x20;
         return verify::EncodeControlFile(*disc.RecordedState(), other);
     }},
    {"truncated",
     [](const DiscBuilder& disc) {
         const std::string bytes = verify::EncodeControlFile(*disc.RecordedState(), kTestPassword);
         return bytes.substr(0, bytes.size() * 2 / 3);
     }},
    {"bit flipped",
     [](const DiscBuilder& disc) {
         return Flipped(verify::EncodeControlFile(*disc.RecordedState(), kTestPassword), 17);
     }},
    {"empty file", [](const DiscBuilder&) { return std::string(); }},
    {"a bare object stream, not an envelope",
     [](const DiscBuilder& disc) {
         persist::RegisterContainerClasses();
         // The temporary map lives until the end of the full expression, so the raw pointer stays
         // valid while the stream is written.
         return persist::WriteObjectToBytes(disc.RecordedState().get());
     }},
    {"a DSet",
     [](const DiscBuilder&) {
         persist::DSet set;
         set.Add(persist::Atom::String("Docs\\index.html"));
         return Sealed(&set);
     }},
    {"a DMultiMap",
     [](const DiscBuilder& disc) {
         persist::DMultiMap map;
         const auto recorded = disc.RecordedState();
         // Copies the entries of a good map, so that only the container's class is wrong.
         for (persist::DIterator entry = recorded->Start(); !entry.AtEnd(); entry.Advance()) {
             map.Put(entry.Key(), entry.Value());
         }
         return Sealed(&map);
     }},
    {"a DArray",
     [](const DiscBuilder&) {
         persist::DArray array;
         array.Add(persist::Atom::String("rv.od"));
         return Sealed(&array);
     }},
    {"the nil reference",
     [](const DiscBuilder&) {
         // A single zero byte is a complete stream that yields no object, unlike the next case,
         // whose stream has no bytes at all.
         return LumoraCrypt::SealEnvelope(std::string(1, '\0'), kTestPassword);
     },
     "The control file records nothing (its stream holds no object)."},
    {"an empty object stream",
     [](const DiscBuilder&) { return LumoraCrypt::SealEnvelope("", kTestPassword); }},
    // A seal writes only texts, and as values only "0" or lower-case digests: anything else
    // is a damaged file, whether or not the entry's file would be checked.
    {"a digest recorded in upper case",
     [](const DiscBuilder& disc) {
         auto state = disc.RecordedState();
         std::string digest = tests::ValueOf(*state, "Docs\\Introduction.pdf");
         // The digest keeps its numeric value and length; only the letter case is refused. The
         // case needs a digest with at least one letter, or nothing would change.
         std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
         tests::Put(*state, "Docs\\Introduction.pdf", digest);
         return verify::EncodeControlFile(*state, kTestPassword);
     },
     "The control file records a value that is no digest for \"Docs\\Introduction.pdf\"."},
    {"a value that is not an 8-bit string",
     [](const DiscBuilder& disc) {
         auto state = disc.RecordedState();
         state->Put(persist::Atom::String("A.txt"), persist::Atom::Integer(5));
         return verify::EncodeControlFile(*state, kTestPassword);
     },
     "The control file records an entry that is not a text."},
    {"a key that is a wide string",
     [](const DiscBuilder& disc) {
         auto state = disc.RecordedState();
         // The value "0" is acceptable by itself, so the refusal is due to the key.
         state->Put(persist::Atom::WideString(u"wide"), persist::Atom::String("0"));
         return verify::EncodeControlFile(*state, kTestPassword);
     },
     "The control file records an entry that is not a text."},
    {"a digest one digit short",
     [](const DiscBuilder& disc) {
         auto state = disc.RecordedState();
         // Dropping the first character leaves 31 of the 32 hex digits of an MD5 digest.
         tests::Put(*state, "zz.txt", tests::ValueOf(*state, "zz.txt").substr(1));
         return verify::EncodeControlFile(*state, kTestPassword);
     },
     "The control file records a value that is no digest for \"zz.txt\"."},
    {"bytes after the map",
     [](const DiscBuilder& disc) {
         persist::RegisterContainerClasses();
         return LumoraCrypt::SealEnvelope(
             persist::WriteObjectToBytes(disc.RecordedState().get()) + "x", kTestPassword);
     },
     "Bytes left after the map of the control file: 1."},
    {"a map cut short",
     [](const DiscBuilder& disc) {
         persist::RegisterContainerClasses();
         const std::string stream = persist::WriteObjectToBytes(disc.RecordedState().get());
         // The cut is made before sealing, so the envelope is whole and the stream inside it ends
         // early. The "truncated" case cuts the envelope instead.
         return LumoraCrypt::SealEnvelope(stream.substr(0, stream.size() - 3), kTestPassword);
     }},
};

TEST(ControlFile, UnusableFilesLeaveTheDiscInvalidWithoutAnyCheck) {
    const texts::UiTexts& texts = texts::Texts();
    for (const UnusableControlFile& test : kUnusable) {
        SCOPED_TRACE(test.name);
        DiscBuilder disc = SmallDisc();
        disc.ControlFileBytes(test.bytes(disc));
        tests::DiscRun run;
        EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Invalid);
        EXPECT_TRUE(run.invalid);

        const auto lines = run.Lines();
        // One line in total also proves that no check began, since each would have logged an
        // "enter" line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("log Error while decrypting: ", 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), std::string("log Error while decrypting: ").size());
        if (!test.message.empty()) {
            const platform::DiagnosticEvent event = run.sink->Events().front();
            EXPECT_EQ(event.kind, platform::DiagnosticEvent::Kind::Value);
            EXPECT_EQ(event.text, "Error while decrypting");
            EXPECT_EQ(event.value, test.message);
        }

        const std::vector<std::string> expected = {
            ProgressLine(5, texts.txtStatusDecrypt), ProgressLine(50, texts.txtStatusReadInfo),
            ProgressLine(55, texts.txtStatusCheck), "hidden"};
        EXPECT_EQ(run.window.Calls(), expected);
    }
}

// An empty map is a valid control file, unlike the nil reference: completeness has no path to look
// for, and the first listed important file is then found unrecorded.
TEST(ControlFile, EmptyMapPassesCompletenessAndFailsAtTheFirstImportantFile) {
    DiscBuilder disc = SmallDisc();
    persist::DMap empty;
    disc.Seal(empty, kTestPassword);
    tests::DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Invalid);
    const std::vector<std::string> expected = {
        "enter CheckCompleteFiles", "leave CheckCompleteFiles", "enter CheckImportantFiles",
        "log Datei Docs\\untranslated: Nicht in RecordedState enthalten!"};
    EXPECT_EQ(run.Lines(), expected);
    EXPECT_EQ(run.window.Calls().back(), "hidden");
}

// Linux reports ru_maxrss in KiB. It is a high-water mark for the process and never falls, so a
// difference shows only growth beyond the earlier peak.
int64_t PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A control file is a few megabytes at most; one too large to be an envelope is refused before
// any of it is read into memory.
TEST(ControlFile, OneTooLargeToBeAnEnvelopeIsRefusedWithoutReadingIt) {
    DiscBuilder disc = SmallDisc();
    disc.ControlFileBytes("");
    // Extends the empty file to 3 GiB without writing data; truncate needs an existing file, which
    // the line above provides. The int64_t keeps the shift from overflowing a 32-bit int.
    ASSERT_EQ(truncate((disc.Root() / "registry.sig").c_str(), int64_t{3} << 30), 0);
    const int64_t peakBefore = PeakResidentKiB();
    tests::DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Invalid);
    EXPECT_EQ(run.Lines(), std::vector<std::string>{
                               "log Error while decrypting: The control file is too large to be an "
                               "envelope."});
    // Allows 64 MiB of growth, while holding the whole file would take about 3,145,728 KiB.
    EXPECT_LT(PeakResidentKiB() - peakBefore, 64 * 1024);
}

// A second run on the same check reads the control file afresh: the map of the first run does
// not stand in for one that cannot be read now.
TEST(ControlFile, ASecondRunDoesNotCheckAgainstTheMapOfTheFirst) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    tests::DiscRun run;
    // The check is built by hand because the same object has to execute twice.
    verify::TCheckInstallation check(platform::DiscFileSystem(disc.Root()), run.window, run.channel,
                                     run.Settings());
    ASSERT_EQ(check.Execute(), VerificationOutcome::Valid);
    const size_t firstRun = run.Lines().size();

    disc.ControlFileBytes("not an envelope");
    EXPECT_EQ(check.Execute(), VerificationOutcome::Invalid);
    EXPECT_EQ(check.RecordedState(), nullptr);
    const auto lines = run.Lines();
    // Both runs log to the same channel, so the failed second run adds exactly one line to those
    // of the first.
    ASSERT_EQ(lines.size(), firstRun + 1);
    EXPECT_EQ(lines.back().rfind("log Error while decrypting: ", 0), 0u) << lines.back();
}

// Calls the decoder directly, where a refusal surfaces as an exception instead of a diagnostic
// line. The one-entry map goes through the same sealing helper and is accepted, which shows that
// the set is refused for its class.
TEST(ControlFile, DecodingRefusesWhatIsNotAMap) {
    persist::DMultiSet set;
    EXPECT_THROW(verify::DecodeControlFile(Sealed(&set), kTestPassword), persist::Exception);
    persist::DMap map;
    tests::Put(map, "rv.od", "0");
    EXPECT_EQ(verify::DecodeControlFile(Sealed(&map), kTestPassword)->Size(), 1u);
}

}  // namespace
