// Control files that are well-formed and hostile: changed without the password, asking for
// endless key derivations, or not what their size claims. Each case runs the verification in a
// child process under a time and memory bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "DerTree.h"
#include "VerifyTestSupport.h"
#include "common/BoundedRun.h"
#include "persist/ObjStream.h"
#include "platform/DiscFileSystem.h"
#include "verify/ControlFile.h"
#include "verify/Envelope.h"
#include "verify/Stop.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Bounds;
using tests::DerNode;
using tests::DiscBuilder;
using tests::DiscRun;
using tests::kTestPassword;
using tests::RunBounded;
using tests::ScriptedRandom;
using tests::SmallDisc;
namespace LumoraCrypt = verify::LumoraCrypt;
using verify::VerificationOutcome;

constexpr int64_t kMiB = 1024 * 1024;

// Every random draw lands on the first entry, "A.txt": the files that are neither important
// nor first are never read, so a control file that hides them decides the outcome.
std::unique_ptr<ScriptedRandom> FirstEntryOnly() {
    return std::make_unique<ScriptedRandom>(std::vector<int64_t>(50, 1));
}

std::string SealedState(DiscBuilder& disc) {
    return verify::EncodeControlFile(*disc.RecordedState(), kTestPassword);
}

// The envelope's content IV: the octet string after the last AES-256-CBC identifier (the
// first belongs to the password recipient's key wrap).
size_t ContentIvOffset(const std::string& envelope) {
    const std::string aes256cbc = "\x06\x09\x60\x86\x48\x01\x65\x03\x04\x01\x2A\x04\x10";
    const size_t at = envelope.rfind(aes256cbc);
    if (at == std::string::npos) {
        throw std::runtime_error("no AES-256-CBC content in the envelope");
    }
    return at + aes256cbc.size();
}

// The encrypted content: the last element of the envelope, right after the IV.
size_t CiphertextOffset(const std::string& envelope) {
    size_t at = ContentIvOffset(envelope) + 16;
    if (static_cast<unsigned char>(envelope[at]) != 0x80) {
        throw std::runtime_error("the encrypted content does not follow the IV");
    }
    const auto first = static_cast<unsigned char>(envelope[at + 1]);
    return at + 2 + (first < 0x80 ? 0 : (first & 0x7F));
}

// The PBKDF2 parameters of the (first) password recipient in the parsed envelope.
DerNode& Pbkdf2Parameters(DerNode& envelope) {
    DerNode* parent = envelope.Find([](const DerNode& node) {
        return !node.children.empty() && node.children[0].identifier == "\x06" &&
               node.children[0].content == tests::kPbkdf2OidContent;
    });
    if (parent == nullptr || parent->children.size() < 2) {
        throw std::runtime_error("no PBKDF2 derivation in the envelope");
    }
    return parent->children[1];
}

void SetIterations(DerNode& envelope, const std::string& integerContent) {
    Pbkdf2Parameters(envelope).children.at(1).content = integerContent;
}

// The set of recipients and, in it, the password recipient ([3]).
DerNode& Recipients(DerNode& envelope) {
    DerNode* set = envelope.Find([](const DerNode& node) {
        return node.identifier == "\x31" && !node.children.empty() &&
               node.children[0].identifier == "\xA3";
    });
    if (set == nullptr) {
        throw std::runtime_error("no password recipient in the envelope");
    }
    return *set;
}

// `copies` password recipients whose salts differ from the real one's (so each fails after its
// derivation), each asking for `iterations` (INTEGER content), in front of the real recipient.
std::string WithDecoyRecipients(const std::string& envelope, int copies,
                                const std::string& iterations) {
    DerNode tree = tests::ParseDer(envelope);
    DerNode& set = Recipients(tree);
    const DerNode real = set.children[0];
    for (int i = 0; i < copies; ++i) {
        DerNode decoy = real;
        DerNode& salt = Pbkdf2Parameters(decoy).children.at(0);
        salt.content[0] = static_cast<char>(salt.content[0] ^ (i + 1));
        Pbkdf2Parameters(decoy).children.at(1).content = iterations;
        set.children.insert(set.children.begin(), decoy);
    }
    return tests::EncodeDer(tree);
}

struct ControlFileCase {
    const char* name;
    // Makes the disc's control file (and, where the case needs it, the disc) hostile.
    std::function<void(DiscBuilder&)> prepare;
    // The start of the diagnostic line that must report it.
    std::string line;
    Bounds bounds{10s, 256 * kMiB};
};

const ControlFileCase kControlFileCases[] = {
    {"content IV flipped: the map's count one lower, the last file replaced",
     [](DiscBuilder& disc) {
         const auto state = disc.RecordedState();
         const auto count = static_cast<uint32_t>(state->Size());
         if ((count & 0xFF) == 0) {
             throw std::runtime_error("the count would borrow from its second byte");
         }
         std::string envelope = verify::EncodeControlFile(*state, kTestPassword);
         // The count is the int32 at offset 13 of the content, in its first block.
         envelope[ContentIvOffset(envelope) + 13] ^=
             static_cast<char>((count & 0xFF) ^ ((count - 1) & 0xFF));
         disc.ControlFileBytes(envelope);
         disc.Write("zz.txt", "replaced after the seal\n");  // the entry the count now hides
     },
     "log Error while decrypting: Bytes left after the map of the control file"},
    {"PBKDF2 identifier with a long-form length, 2^31-1 iterations",
     [](DiscBuilder& disc) {
         DerNode tree = tests::ParseDer(SealedState(disc));
         DerNode* oid = tree.Find([](const DerNode& node) {
             return node.identifier == "\x06" && node.content == tests::kPbkdf2OidContent;
         });
         ASSERT_NE(oid, nullptr);
         oid->longFormLength = true;  // 06 81 09 ...
         SetIterations(tree, "\x7F\xFF\xFF\xFF");
         disc.ControlFileBytes(tests::EncodeDer(tree));
     },
     "log Error while decrypting: The envelope asks for more key derivation iterations than "
     "allowed."},
    {"100 password recipients of 1,000,000 iterations each",
     [](DiscBuilder& disc) {
         disc.ControlFileBytes(
             WithDecoyRecipients(SealedState(disc), 99, std::string("\x0F\x42\x40", 3)));
     },
     "log Error while decrypting: The envelope has more password recipients than allowed."},
    {"two password recipients of 600,000 iterations each",
     [](DiscBuilder& disc) {
         DerNode tree = tests::ParseDer(
             WithDecoyRecipients(SealedState(disc), 1, std::string("\x09\x27\xC0", 3)));
         SetIterations(Recipients(tree).children.back(), std::string("\x09\x27\xC0", 3));
         disc.ControlFileBytes(tests::EncodeDer(tree));
     },
     "log Error while decrypting: The envelope asks for more key derivation iterations than "
     "allowed."},
    {"a link to /proc/self/pagemap (size 0, endless content)",
     [](DiscBuilder& disc) {
         fs::create_symlink("/proc/self/pagemap", disc.Root() / "registry.sig");
     },
     "log Error while decrypting: Cannot open file"},
    {"a link to a sealed control file outside the disc",
     [](DiscBuilder& disc) {
         tests::WriteFile(disc.Root().parent_path() / (disc.Root().filename().string() + ".sig"),
                          SealedState(disc));
         fs::create_symlink("../" + disc.Root().filename().string() + ".sig",
                            disc.Root() / "registry.sig");
     },
     "log Error while decrypting: Cannot open file"},
    {"a link to /dev/zero",
     [](DiscBuilder& disc) { fs::create_symlink("/dev/zero", disc.Root() / "registry.sig"); },
     "log Critical Error! registry.sig not found!"},
    {"a named pipe",
     [](DiscBuilder& disc) { ASSERT_EQ(mkfifo((disc.Root() / "registry.sig").c_str(), 0600), 0); },
     "log Critical Error! registry.sig not found!"},
    {"1.5 GiB (sparse)",
     [](DiscBuilder& disc) {
         disc.ControlFileBytes(SealedState(disc));
         fs::resize_file(disc.Root() / "registry.sig", 3 * 512 * kMiB);
     },
     "log Error while decrypting: The control file is too large to be an envelope.",
     Bounds{10s, 128 * kMiB}},
    {"one byte more than 64 MiB",
     [](DiscBuilder& disc) {
         disc.ControlFileBytes(SealedState(disc));
         fs::resize_file(disc.Root() / "registry.sig", 64 * kMiB + 1);
     },
     "log Error while decrypting: The control file is too large to be an envelope.",
     Bounds{10s, 128 * kMiB}},
};

TEST(HostileControlFile, EachIsRefusedWithinItsBounds) {
    for (const ControlFileCase& test : kControlFileCases) {
        SCOPED_TRACE(test.name);
        DiscBuilder disc = SmallDisc();
        test.prepare(disc);
        if (HasFatalFailure()) {
            return;
        }
        const auto result = RunBounded(test.bounds, [&]() -> std::string {
            DiscRun run;
            if (run.Execute(disc.Root(), FirstEntryOnly()) != VerificationOutcome::Invalid ||
                !run.invalid) {
                return "the disc was not found invalid";
            }
            for (const std::string& line : run.Lines()) {
                if (line.rfind(test.line, 0) == 0) {
                    return "";
                }
            }
            std::string lines;
            for (const std::string& line : run.Lines()) {
                lines += "\n  " + line;
            }
            return "no line \"" + test.line + "\" in:" + lines;
        });
        std::cout << test.name << ": " << result << "\n";
        EXPECT_TRUE(result.Passed()) << result;
    }
}

// Without an integrity check, a changed ciphertext block garbles its own block of the content
// and flips the same bit in the next. Whichever block it is, a key goes missing, a value is no
// digest, or the structure no longer reads to its end: the disc is never found valid.
TEST(HostileControlFile, AFlippedCiphertextBlockNeverPasses) {
    DiscBuilder disc = SmallDisc();
    const std::string sealed = SealedState(disc);
    const size_t first = CiphertextOffset(sealed);
    const size_t blocks = (sealed.size() - first) / 16;
    ASSERT_GE(blocks, 8u);
    // The address sanitizer keeps freed memory in quarantine for a while: room for it.
    const auto result = RunBounded(Bounds{60s, 512 * kMiB}, [&]() -> std::string {
        // The last block holds the padding; every other one is the middle of the content.
        for (size_t block = 0; block + 1 < blocks; ++block) {
            std::string changed = sealed;
            // The low bit turns one hex digit into another: the worst case for the next block.
            changed[first + 16 * block + 5] ^= 0x01;
            disc.ControlFileBytes(changed);
            DiscRun run;
            if (run.Execute(disc.Root(), FirstEntryOnly()) != VerificationOutcome::Invalid) {
                return "block " + std::to_string(block) + " of " + std::to_string(blocks) +
                       " flipped: the disc passed";
            }
        }
        return "";
    });
    std::cout << blocks << " blocks flipped one by one: " << result << "\n";
    EXPECT_TRUE(result.Passed()) << result;

    // The unchanged file still verifies, so the refusals above are the flips' doing.
    disc.ControlFileBytes(sealed);
    DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root(), FirstEntryOnly()), VerificationOutcome::Valid);
}

// Asks the verification to stop as soon as it announces the decryption.
class StopAtDecryption : public verify::StatusWindow {
public:
    void ShowStatus(const std::u16string&, int progress) override {
        if (progress == 5) {
            stop.request_stop();
        }
    }
    void HideStatusWindow() override {}
    std::stop_source stop;
};

// A stop request is honoured between two chunks of the control file, not after all of it.
TEST(HostileControlFile, AStopRequestEndsTheReadingAtTheNextChunk) {
    DiscBuilder disc = SmallDisc();
    disc.ControlFileBytes(SealedState(disc));
    fs::resize_file(disc.Root() / "registry.sig", 60 * kMiB);
    persist::TFileStream file(disc.Root() / "registry.sig");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(LumoraCrypt::OpenEnvelope(file, kTestPassword, stop.get_token()),
                 verify::StopRequested);
    EXPECT_LE(file.Position(), LumoraCrypt::kEnvelopeChunkSize);

    const auto result = RunBounded(Bounds{10s, 256 * kMiB}, [&]() -> std::string {
        StopAtDecryption window;
        DiscRun run;
        verify::TCheckInstallation check(platform::DiscFileSystem(disc.Root()), window, run.channel,
                                         run.Settings());
        if (check.Execute(window.stop.get_token()) != VerificationOutcome::Stopped) {
            return "not stopped";
        }
        return run.Lines().empty() ? "" : "the stopped verification still reported";
    });
    EXPECT_TRUE(result.Passed()) << result;
}

// What both writers produce still opens: one password recipient, DER, a count well below the
// bound, every value a digest or "0", nothing after the map.
TEST(HostileControlFile, TodaysSealsStillVerify) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Valid)
        << ::testing::PrintToString(run.Lines());
    const std::string sealed = SealedState(disc);
    EXPECT_EQ(verify::DecodeControlFile(sealed, kTestPassword)->Size(),
              disc.RecordedState()->Size());
}

}  // namespace
