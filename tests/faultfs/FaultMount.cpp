/*
 * Runs the faultfs program as a child process that serves a source folder at a temporary mount
 * point, and turns the rules into its command line. The constructor returns only once the mount is
 * visible, and the destructor unmounts before it waits for the child. What the file system did
 * comes back through its log file, which the query methods read afresh on each call.
 */
#include "faultfs/FaultMount.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef FAULTFS_BINARY
#define FAULTFS_BINARY ""
#endif

namespace tests {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace {

// A mounted file system has its own device number, so the folder and its parent differ in st_dev
// only once the mount is up.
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
    // Tries a real mount of an empty folder, which is unmounted again on return; the constructor's
    // error text becomes the reason.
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
    // A static local, so the probe and its trial mount run once per process.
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
        // For example, small.txt with offset 0 and a wait of 10000ms gives "small.txt@0@10000".
        args.insert(args.end(), {"--block", blocked.path + "@" + std::to_string(blocked.offset) +
                                                "@" + std::to_string(blocked.wait.count())});
    }
    if (rules.vanishAfterReads) {
        args.insert(args.end(), {"--vanish-after", std::to_string(*rules.vanishAfterReads)});
    }
    const fs::path output = folder_ / "faultfs.out";
    daemon_ = std::make_unique<ChildProcess>(args, fs::path(), EnvironmentChanges{}, output);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!Mounted(root_)) {
        // A child that has already ended cannot mount any more, so its exit ends the wait before
        // the 10 seconds are up.
        if (!daemon_->Running() || std::chrono::steady_clock::now() >= end) {
            // The destructor does not run when a constructor throws, so the child is stopped here,
            // before its output is read.
            daemon_->Stop(0ms);
            daemon_.reset();
            std::ifstream said(output);
            std::stringstream text;
            text << said.rdbuf();
            throw std::runtime_error("faultfs did not mount: " + text.str());
        }
        std::this_thread::sleep_for(5ms);
    }
}

FaultMount::~FaultMount() {
    if (!daemon_) {
        return;
    }
    try {
        // With -z the mount is detached even while files on it are open.
        ChildProcess unmount({"fusermount3", "-u", "-z", root_.string()}, fs::path(),
                             EnvironmentChanges{}, folder_ / "umount.out");
        if (!unmount.WaitForExit(5s)) {
            umount2(root_.c_str(), MNT_DETACH);
        }
    } catch (const std::exception&) {
        umount2(root_.c_str(), MNT_DETACH);
    }
    if (!daemon_->WaitForExit(3s)) {
        daemon_->Stop(0ms);
    }
}

std::vector<ServedRead> FaultMount::Reads() const {
    std::vector<ServedRead> reads;
    std::ifstream log(log_);
    std::string word;
    ServedRead read;
    // "block" lines have the same fields, so they parse too and are dropped below. getline takes
    // the rest of the line, which keeps blanks in a path.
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
    // The log is checked before the clock, so a limit of zero still looks once.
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
