#include "platform/DiagnosticChannel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace platform {
namespace {

using Kind = DiagnosticEvent::Kind;

TEST(DiagnosticChannelTest, EveryOperationReachesTheSinkAndReturnsTrue) {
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
    EXPECT_EQ(out.str(), "log plain\nlog name: value\nenter step\nleave step\nlog empty: \n");
}

// Two threads log at once: no event is lost or torn, and each thread's order is kept.
TEST(DiagnosticChannelTest, TwoThreadsAtOnce) {
    std::ostringstream out;
    auto memory = std::make_shared<MemorySink>();
    DiagnosticChannel toMemory(memory);
    DiagnosticChannel toLines(std::make_shared<LineSink>(out));
    constexpr int kPerThread = 2000;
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
        ASSERT_TRUE(line.rfind("log interface: ", 0) == 0 ||
                    line.rfind("log verification: ", 0) == 0)
            << line;
        ++count;
    }
    EXPECT_EQ(count, 2 * kPerThread);
}

TEST(DiagnosticChannelTest, SystemAndNullSinksAcceptEvents) {
    DiagnosticChannel syslogChannel(MakeSystemSink());
    EXPECT_TRUE(syslogChannel.LogMessage("autorun_hr platform test %s %n"));
    DiagnosticChannel nullChannel(std::make_shared<NullSink>());
    EXPECT_TRUE(nullChannel.LogValue("a", "b"));
}

}  // namespace
}  // namespace platform
