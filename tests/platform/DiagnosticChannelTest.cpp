/*
 * Sends log operations through a channel and checks what its sink received. A memory sink is
 * compared event by event, a line sink by its text, and the system sink by the datagrams that
 * reach a private log socket. That last check runs in a bounded child process, because it replaces
 * /dev in a mount namespace of its own. Its lambda returns a text that is empty on success and
 * otherwise says what went wrong.
 */
#include "platform/DiagnosticChannel.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

#include "common/BoundedRun.h"
#include "common/TestFiles.h"

namespace platform {
namespace {

using Kind = DiagnosticEvent::Kind;

TEST(DiagnosticChannelTest, EveryOperationReachesTheSinkAndReturnsTrue) {
    // The test keeps its own pointer to the sink, so that it can read back what the channel
    // delivered.
    auto sink = std::make_shared<MemorySink>();
    DiagnosticChannel channel(sink);
    EXPECT_EQ(channel.Category(), "General");
    EXPECT_EQ(channel.Description(), "All nonspecific messages");
    EXPECT_TRUE(channel.EnterSection("Processing Search Word ABC."));
    EXPECT_TRUE(channel.LogValue("Hits", "3"));
    EXPECT_TRUE(channel.LogMessage("gel\xC3\xB6scht"));
    EXPECT_TRUE(channel.LeaveSection("Processing Search Word ABC."));
    const std::vector<DiagnosticEvent> expected = {
        {Kind::EnterSection, "Processing Search Word ABC.", ""},
        {Kind::Value, "Hits", "3"},
        {Kind::Message, "gel\xC3\xB6scht", ""},
        {Kind::LeaveSection, "Processing Search Word ABC.", ""},
    };
    EXPECT_EQ(sink->Events(), expected);
}

TEST(DiagnosticChannelTest, LineSinkWritesOneLinePerEvent) {
    std::ostringstream out;
    DiagnosticChannel channel(std::make_shared<LineSink>(out));
    channel.LogMessage("plain");
    channel.LogValue("name", "value");
    channel.EnterSection("step");
    channel.LeaveSection("step");
    channel.LogValue("empty", "");
    // An empty value still leaves the separator and its space: "log empty: ".
    EXPECT_EQ(out.str(), "log plain\nlog name: value\nenter step\nleave step\nlog empty: \n");
}

// Two threads log at once: no event is lost or torn, and each thread's order is kept.
TEST(DiagnosticChannelTest, TwoThreadsAtOnce) {
    std::ostringstream out;
    auto memory = std::make_shared<MemorySink>();
    DiagnosticChannel toMemory(memory);
    DiagnosticChannel toLines(std::make_shared<LineSink>(out));
    constexpr int kPerThread = 2000;
    // Both threads write to both channels, so each sink is used by two threads at once.
    auto work = [&](const std::string& who) {
        for (int i = 0; i < kPerThread; ++i) {
            toMemory.LogValue(who, std::to_string(i));
            toLines.LogValue(who, std::to_string(i));
        }
    };
    std::thread a(work, "interface");
    std::thread b(work, "verification");
    a.join();
    b.join();

    // The threads may interleave in any way, but the values of each must count up from 0.
    // Interface 0, verification 0, interface 1 passes; interface 0, interface 2 fails at the
    // second event, because next[0] is 1 by then.
    int next[2] = {0, 0};
    for (const DiagnosticEvent& event : memory->Events()) {
        const int who = event.text == "interface" ? 0 : 1;
        ASSERT_EQ(event.value, std::to_string(next[who]));
        ++next[who];
    }
    EXPECT_EQ(next[0], kPerThread);
    EXPECT_EQ(next[1], kPerThread);

    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // A line mixed from two events would spoil a prefix or the final count of 4000.
        ASSERT_TRUE(line.rfind("log interface: ", 0) == 0 ||
                    line.rfind("log verification: ", 0) == 0)
            << line;
        ++count;
    }
    EXPECT_EQ(count, 2 * kPerThread);
}

// In a child of its own mount namespace (and user namespace, unless root), with a private /dev
// whose log socket is the test's: the datagrams the system sink sends there, or why there are
// none ("unavailable: ..." when no namespace can be had).
std::string SyslogDatagrams(const std::function<void()>& logSome) {
    // The ids are read before unshare, since in a new user namespace without a mapping they would
    // read as the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // Mounting needs privileges: root has them already, while another user gains them only inside
    // a new user namespace.
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string("unavailable: ") + std::strerror(errno);
    }
    if (uid != 0) {
        // The kernel refuses an unprivileged gid_map until setgroups is denied, so this write
        // comes first. "0 1000 1" would map the single id 1000 outside to root inside.
        tests::WriteFile("/proc/self/setgroups", "deny");
        tests::WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        tests::WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // The mounts are made private first, so that the tmpfs laid over /dev does not spread to the
    // namespace the child came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0) {
        return std::string("unavailable: ") + std::strerror(errno);
    }
    const int log = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "/dev/log");
    // The socket must be bound before logSome runs, or the sink would find nobody listening at
    // /dev/log.
    if (log < 0 || bind(log, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return std::string("no log socket: ") + std::strerror(errno);
    }
    logSome();
    std::string datagrams;
    char buffer[4096];
    ssize_t got = 0;
    // Each recv takes one datagram. A local datagram is queued by the time its send returns, so
    // nothing has to be waited for, and MSG_DONTWAIT ends the loop once the queue is empty.
    while ((got = recv(log, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        datagrams.append(buffer, static_cast<size_t>(got));
        datagrams += '\n';
    }
    return datagrams;
}

TEST(DiagnosticChannelTest, SystemAndNullSinksAcceptEvents) {
    const auto result = tests::RunBounded({std::chrono::seconds(10), int64_t{256} << 20}, [] {
        bool accepted = false;
        const std::string datagrams = SyslogDatagrams([&] {
            DiagnosticChannel syslogChannel(MakeSystemSink());
            // The percent signs must arrive as plain text; a sink that used the message as a
            // format string would change them or worse.
            accepted = syslogChannel.LogMessage("autorun_hr platform test %s %n") &&
                       syslogChannel.LeaveSection("step");
        });
        // This comes before the check of accepted, which is still false when the namespace could
        // not be had and nothing was logged.
        if (datagrams.rfind("unavailable: ", 0) == 0) {
            return datagrams;
        }
        if (!accepted) {
            return std::string("an operation returned false");
        }
        // User facility, debug priority (1 * 8 + 7), a time stamp, the ident with the pid, the
        // line as sent.
        const std::string tag = " autorun_hr[" + std::to_string(getpid()) + "]: ";
        std::istringstream lines(datagrams);
        // Only the start and the end of a line are compared, as the time stamp between them
        // varies. The length is tested before the subtraction, which would otherwise wrap around
        // on a short line.
        for (const std::string sent : {"log autorun_hr platform test %s %n", "leave step"}) {
            std::string line;
            if (!std::getline(lines, line) || line.rfind("<15>", 0) != 0 ||
                line.size() < tag.size() + sent.size() ||
                line.compare(line.size() - tag.size() - sent.size(), std::string::npos,
                             tag + sent) != 0) {
                return "the log socket got: " + datagrams;
            }
        }
        // Anything after the two expected lines is a failure too, so an event sent twice is
        // noticed.
        return lines.peek() == EOF ? std::string() : "the log socket got: " + datagrams;
    });
    // A system that allows no namespace makes the test skipped, not failed.
    if (result.failure.rfind("unavailable: ", 0) == 0) {
        GTEST_SKIP() << "no mount namespace for a log socket of the test's own: " << result.failure;
    }
    EXPECT_TRUE(result.Passed()) << result;

    DiagnosticChannel nullChannel(std::make_shared<NullSink>());
    EXPECT_TRUE(nullChannel.LogValue("a", "b"));
}

}  // namespace
}  // namespace platform
