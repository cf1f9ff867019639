// faultfs itself, through plain system calls: a read error where it was asked for and nowhere
// else, a mount that vanishes after its reads, a read that blocks and one that ends with its
// reader's signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "faultfs/FaultMount.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int64_t kSize = 1 << 20;

// What a pread of `size` bytes at `offset` gives: the byte count or -errno.
ssize_t ReadAt(const fs::path& file, int64_t offset, size_t size) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) {
        return -errno;
    }
    std::string buffer(size, '\0');
    const ssize_t got = pread(fd, buffer.data(), size, offset);
    const ssize_t result = got < 0 ? -errno : got;
    close(fd);
    return result;
}

class FaultFsTest : public testing::Test {
protected:
    void SetUp() override {
        SKIP_UNLESS_FAULT_MOUNTS();
        WriteFile(source_ / "Docs/big file.bin", std::string(kSize, 'b'));
        WriteFile(source_ / "small.txt", "small\n");
    }
    TempFolder source_;
};

TEST_F(FaultFsTest, AReadFailsWithEioWhereAskedAndNowhereElse) {
    const FaultMount mount(source_.Path(), {.readErrors = {{"Docs/big file.bin", 300000}}});
    const fs::path file = mount.Root() / "Docs/big file.bin";
    struct Case {
        int64_t offset;
        size_t size;
        ssize_t result;
    };
    const Case cases[] = {
        {0, 4096, 4096},    {296000, 4000, 4000}, {296000, 4001, -EIO},   {300000, 1, -EIO},
        {300001, 100, 100}, {0, kSize, -EIO},     {kSize - 10, 4096, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ReadAt(file, c.offset, c.size), c.result);
    }
    EXPECT_EQ(ReadAt(mount.Root() / "small.txt", 0, 100), 6);
    EXPECT_TRUE(mount.SawResult(-EIO));
    EXPECT_EQ(ReadFile(mount.Root() / "small.txt"), "small\n");
}

TEST_F(FaultFsTest, EveryPathVanishesAfterItsReads) {
    const FaultMount mount(source_.Path(), {.vanishAfterReads = 3});
    const fs::path file = mount.Root() / "Docs/big file.bin";
    const int open = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(open, 0);
    char buffer[100];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pread(open, buffer, sizeof buffer, i * 100), 100) << i;
    }
    EXPECT_EQ(pread(open, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(errno, EIO);
    close(open);
    struct stat info {};
    EXPECT_NE(stat((mount.Root() / "small.txt").c_str(), &info), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(ReadAt(mount.Root() / "small.txt", 0, 10), -ENOENT);
    EXPECT_FALSE(fs::exists(mount.Root() / "Docs"));
}

TEST_F(FaultFsTest, OneReadBlocksThenTheSameReadIsServedAtOnce) {
    const FaultMount mount(source_.Path(), {.blockedReads = {{"Docs/big file.bin", 5000, 1500ms}}});
    const fs::path file = mount.Root() / "Docs/big file.bin";
    EXPECT_EQ(ReadAt(file, 0, 4096), 4096);  // before the blocked byte: at once
    auto start = Clock::now();
    EXPECT_EQ(ReadAt(file, 4096, 4096), 4096);
    EXPECT_GE(Clock::now() - start, 1400ms);
    start = Clock::now();
    EXPECT_EQ(ReadAt(file, 4096, 4096), 4096);
    EXPECT_LT(Clock::now() - start, 500ms);
}

// As the kernel's waits for a drive end on a fatal signal, a blocked read ends when its reader
// is signalled: a process being ended is not held by it.
TEST_F(FaultFsTest, ABlockedReadEndsWhenItsReaderIsSignalled) {
    const FaultMount mount(source_.Path(), {.blockedReads = {{"small.txt", 0, 10000ms}}});
    struct sigaction wake {};
    wake.sa_handler = [](int) {};
    sigaction(SIGUSR1, &wake, nullptr);  // no SA_RESTART: the read returns
    std::promise<pthread_t> reader;
    auto result = std::async(std::launch::async, [&] {
        reader.set_value(pthread_self());
        return ReadAt(mount.Root() / "small.txt", 0, 10);
    });
    const pthread_t thread = reader.get_future().get();
    std::this_thread::sleep_for(300ms);
    const auto start = Clock::now();
    pthread_kill(thread, SIGUSR1);
    ASSERT_EQ(result.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(result.get(), -EINTR);
    EXPECT_LT(Clock::now() - start, 1s);
    signal(SIGUSR1, SIG_DFL);
}

}  // namespace
}  // namespace tests
