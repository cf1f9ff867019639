#include "faultfs/FaultMount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef FAULTFS_BINARY
#define FAULTFS_BINARY ""
#endif

extern char** environ;

namespace tests {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace {

pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits up to `limit` for the process; its wait status, or nullopt while it still runs.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return status;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(5ms);
    }
}

bool Mounted(const fs::path& point) {
    struct stat inner {};
    struct stat outer {};
    return stat(point.c_str(), &inner) == 0 && stat(point.parent_path().c_str(), &outer) == 0 &&
           inner.st_dev != outer.st_dev;
}

std::string Probe() {
    if (std::string(FAULTFS_BINARY).empty()) {
        return "this build has no faultfs (libfuse3-dev was not found)";
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return "/dev/fuse is missing or cannot be opened (modprobe fuse; a container needs "
               "the device /dev/fuse and the right to mount)";
    }
    try {
        TempFolder empty;
        const FaultMount mount(empty.Path(), {});
        return "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

std::string FaultMount::Unavailable() {
    static const std::string why = Probe();
    return why;
}

FaultMount::FaultMount(const fs::path& source, const FaultRules& rules)
    : root_(folder_ / "mount"), log_(folder_ / "reads.log") {
    fs::create_directory(root_);
    std::vector<std::string> args = {FAULTFS_BINARY, fs::absolute(source).string(), root_.string(),
                                     "--log", log_.string()};
    for (const FaultRules::ReadError& error : rules.readErrors) {
        args.insert(args.end(), {"--eio", error.path + "@" + std::to_string(error.offset)});
    }
    for (const FaultRules::BlockedRead& blocked : rules.blockedReads) {
        args.insert(args.end(), {"--block", blocked.path + "@" + std::to_string(blocked.offset) +
                                                "@" + std::to_string(blocked.wait.count())});
    }
    if (rules.vanishAfterReads) {
        args.insert(args.end(), {"--vanish-after", std::to_string(*rules.vanishAfterReads)});
    }
    const fs::path output = folder_ / "faultfs.out";
    daemon_ = Spawn(args, output);
    if (daemon_ < 0) {
        throw std::runtime_error("faultfs cannot be started");
    }
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!Mounted(root_)) {
        if (WaitFor(daemon_, 0ms) || std::chrono::steady_clock::now() >= end) {
            kill(daemon_, SIGKILL);
            WaitFor(daemon_, 2s);
            daemon_ = -1;
            std::ifstream said(output);
            std::stringstream text;
            text << said.rdbuf();
            throw std::runtime_error("faultfs did not mount: " + text.str());
        }
        std::this_thread::sleep_for(5ms);
    }
}

FaultMount::~FaultMount() {
    if (daemon_ < 0) {
        return;
    }
    const pid_t unmount =
        Spawn({"fusermount3", "-u", "-z", root_.string()}, folder_ / "umount.out");
    if (unmount < 0 || !WaitFor(unmount, 5s)) {
        umount2(root_.c_str(), MNT_DETACH);
    }
    if (!WaitFor(daemon_, 3s)) {
        kill(daemon_, SIGKILL);
        WaitFor(daemon_, 3s);
    }
}

std::vector<ServedRead> FaultMount::Reads() const {
    std::vector<ServedRead> reads;
    std::ifstream log(log_);
    std::string word;
    ServedRead read;
    while (log >> word >> read.offset >> read.size >> read.result && std::getline(log, read.path)) {
        read.path.erase(0, 2);  // the blank and the leading "/"
        if (word == "read") {
            reads.push_back(read);
        }
    }
    return reads;
}

bool FaultMount::BlockedReadBegan() const {
    std::ifstream log(log_);
    std::string line;
    while (std::getline(log, line)) {
        if (line.rfind("block ", 0) == 0) {
            return true;
        }
    }
    return false;
}

bool FaultMount::WaitForBlockedRead(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!BlockedReadBegan()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool FaultMount::SawResult(int result) const {
    for (const ServedRead& read : Reads()) {
        if (read.result == result) {
            return true;
        }
    }
    return false;
}

}  // namespace tests
