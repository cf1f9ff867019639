/*
 * Makes a folder into an ext4 image, mounts it read-only through a loop device and limits how fast
 * a control group may read from that device. MountedImage takes the device's number from its node,
 * and ThrottledGroup uses such a number both to set limits and to find its counters. TimedRead
 * measures the rate that a child process inside the group gets. Destructors undo the mount, the
 * loop device and the group's folder.
 */
#include "Medium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace fs = std::filesystem;

namespace {

// Trailing newlines and spaces are cut off. A command that fails without printing gives an empty
// text, not an exception, so the caller has to check the result.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            text += buffer;
        }
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Control files report a refused value as a failed write. The flush brings that error out here,
// where it can be thrown; in the stream's destructor it would be lost.
void WriteTo(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text << std::flush;
    if (!out) {
        throw std::runtime_error("cannot write '" + text + "' to " + file.string());
    }
}

// Gives "7:0" for major 7 and minor 0, the form in which the cgroup files name a device.
std::string DeviceText(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

int64_t FolderBytes(const fs::path& folder) {
    int64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            bytes += static_cast<int64_t>(entry.file_size());
        }
    }
    return bytes;
}

}  // namespace

void MustRun(const std::string& command, const std::string& what) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error(what + " failed: " + command);
    }
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A folder of 100 MiB gets 125 + 64 = 189 MiB, an empty one 64 MiB: the quarter grows with the
// files, the fixed part keeps small images large enough.
void MakeImage(const fs::path& folder, const fs::path& image) {
    // Room for the files, their metadata and the journal-less file system itself. 4 KiB
    // blocks: with the 1 KiB blocks that mkfs takes for a small image the page cache reads page
    // by page, in requests of a few KB that a disc's drive would never see.
    const int64_t megabytes = FolderBytes(folder) * 5 / 4 / (1 << 20) + 64;
    fs::remove(image);
    MustRun("mkfs.ext4 -q -F -b 4096 -O ^has_journal -L DISC -d " + Quoted(folder) + " " +
                Quoted(image) + " " + std::to_string(megabytes) + "M",
            "mkfs.ext4");
}

MountedImage::MountedImage(const fs::path& image, const fs::path& mountPoint, int readAheadKiB)
    : mountPoint_(mountPoint) {
    fs::create_directories(mountPoint_);
    // losetup picks a free device and prints its name; when it fails, the text lacks the /dev/loop
    // prefix and the next check throws.
    loop_ = Output("losetup --find --show --read-only " + Quoted(image));
    if (loop_.rfind("/dev/loop", 0) != 0) {
        throw std::runtime_error("losetup found no loop device for " + image.string());
    }
    struct stat info {};
    if (stat(loop_.c_str(), &info) != 0) {
        throw std::runtime_error("no " + loop_);
    }
    // st_rdev is the number of the device itself; st_dev would be that of the file system holding
    // the node.
    device_ = info.st_rdev;
    if (readAheadKiB > 0) {
        WriteTo(fs::path("/sys/block") / fs::path(loop_).filename() / "queue" / "read_ahead_kb",
                std::to_string(readAheadKiB));
    }
    // A constructor that throws gets no destructor call, so the loop device is detached here
    // first.
    if (std::system(("mount -o ro,noatime " + loop_ + " " + Quoted(mountPoint_)).c_str()) != 0) {
        std::system(("losetup -d " + loop_).c_str());
        throw std::runtime_error("cannot mount " + loop_);
    }
    mounted_ = true;
}

MountedImage::~MountedImage() {
    if (mounted_) {
        // A process of the run may still hold a file for a moment after it was reaped (a child it
        // started): try again, then detach the mount lazily, so that no mount is left behind and
        // the next round's mount never stacks over this one.
        const std::string unmount = "umount " + Quoted(mountPoint_) + " 2>/dev/null";
        bool unmounted = false;
        // Twenty tries with 50 ms after each failure wait about one second in all.
        for (int attempt = 0; attempt < 20 && !unmounted; ++attempt) {
            unmounted = std::system(unmount.c_str()) == 0;
            if (!unmounted) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (!unmounted) {
            std::system(("umount -l " + Quoted(mountPoint_)).c_str());
        }
    }
    // Comes after the unmount, because a mounted file system keeps its loop device in use.
    std::system(("losetup -d " + loop_).c_str());
}

// 1500000 bytes and 100 reads give "1.5 MB/s, 100 reads/s"; without a limit on reads the second
// part is left out.
std::string Throttle::Text() const {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f MB/s", static_cast<double>(bytesPerSecond) / 1e6);
    std::string result = text;
    if (readsPerSecond > 0) {
        result += ", " + std::to_string(readsPerSecond) + " reads/s";
    }
    return result;
}

// Prefers v1 when its throttle file exists. Only a kernel with neither interface gives none and
// fills whyNot; a refused write or folder throws.
std::optional<ThrottledGroup> ThrottledGroup::Make(const std::string& name, std::string& whyNot) {
    const fs::path v1 = "/sys/fs/cgroup/blkio";
    if (fs::exists(v1 / "blkio.throttle.read_bps_device")) {
        const fs::path folder = v1 / name;
        fs::create_directories(folder);
        return ThrottledGroup(folder, false);
    }
    // cgroup v2, where the io controller is there to be enabled.
    for (const char* root : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}) {
        std::ifstream controllers(fs::path(root) / "cgroup.controllers");
        std::string line;
        std::getline(controllers, line);
        // The added spaces make "io" match as a whole word, also at either end of the line. A
        // missing file leaves the line empty and is passed over here.
        if ((" " + line + " ").find(" io ") == std::string::npos) {
            continue;
        }
        // A child group has io.max and io.stat only once its parent hands the io controller down.
        WriteTo(fs::path(root) / "cgroup.subtree_control", "+io");
        const fs::path folder = fs::path(root) / name;
        fs::create_directories(folder);
        return ThrottledGroup(folder, true);
    }
    whyNot =
        "this kernel offers no block-I/O throttle (neither cgroup v1 "
        "blkio.throttle.read_bps_device nor a cgroup v2 io controller)";
    return std::nullopt;
}

ThrottledGroup::ThrottledGroup(ThrottledGroup&& other) noexcept
    : folder_(std::move(other.folder_)), v2_(other.v2_) {
    // A moved-from path need not be empty; clearing it keeps the other object's destructor from
    // removing the group handed over.
    other.folder_.clear();
}

ThrottledGroup::~ThrottledGroup() {
    if (!folder_.empty()) {
        // The kernel refuses to remove a group that still has processes, so they must have ended
        // before this.
        rmdir(folder_.c_str());
    }
}

void ThrottledGroup::Limit(dev_t device, const Throttle& throttle) {
    const std::string dev = DeviceText(device);
    // v2 takes both limits in one line, such as "7:0 rbps=1500000 riops=max", where "max" stands
    // for no limit.
    if (v2_) {
        WriteTo(folder_ / "io.max",
                dev + " rbps=" + std::to_string(throttle.bytesPerSecond) + " riops=" +
                    (throttle.readsPerSecond > 0 ? std::to_string(throttle.readsPerSecond)
                                                 : std::string("max")));
        return;
    }
    WriteTo(folder_ / "blkio.throttle.read_bps_device",
            dev + " " + std::to_string(throttle.bytesPerSecond));
    // 0 lifts a limit set before.
    WriteTo(folder_ / "blkio.throttle.read_iops_device",
            dev + " " + std::to_string(throttle.readsPerSecond));
}

fs::path ThrottledGroup::ProcsFile() const {
    return folder_ / "cgroup.procs";
}

// Reads a running total, so the cost of one step is the difference of two calls. A device without
// a line yet counts as 0.
int64_t ThrottledGroup::Counter(dev_t device, const std::string& v1File,
                                const std::string& v2Key) const {
    const std::string dev = DeviceText(device);
    if (v2_) {
        std::ifstream stat(folder_ / "io.stat");
        for (std::string line; std::getline(stat, line);) {
            // The space after the number keeps 7:1 from matching 7:10.
            if (line.rfind(dev + " ", 0) != 0) {
                continue;
            }
            const auto at = line.find(" " + v2Key + "=");
            if (at != std::string::npos) {
                // The 2 skips the space before the key and the "=" after it: for "rbytes" the
                // number starts 8 characters on.
                return std::stoll(line.substr(at + v2Key.size() + 2));
            }
        }
        return 0;
    }
    std::ifstream stat(folder_ / v1File);
    for (std::string line; std::getline(stat, line);) {
        std::istringstream fields(line);
        std::string name, kind;
        int64_t value = 0;
        // v1 has one line per kind of request, such as "7:0 Read 4096"; the others are passed
        // over.
        if (fields >> name >> kind >> value && name == dev && kind == "Read") {
            return value;
        }
    }
    return 0;
}

int64_t ThrottledGroup::BytesRead(dev_t device) const {
    return Counter(device, "blkio.throttle.io_service_bytes", "rbytes");
}

int64_t ThrottledGroup::Reads(dev_t device) const {
    return Counter(device, "blkio.throttle.io_serviced", "rios");
}

// The child joins the group before it opens the file, so the limits apply to its reads and not to
// the calling process. Pages already in the page cache need no device read and would not be
// slowed. The time includes the fork and the joining.
double TimedRead(const ThrottledGroup& group, const fs::path& file, int64_t bytes) {
    const std::string procs = group.ProcsFile().string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int joined = open(procs.c_str(), O_WRONLY);
        char pid[32];
        const int length = std::snprintf(pid, sizeof pid, "%d", getpid());
        if (joined < 0 || write(joined, pid, static_cast<size_t>(length)) != length) {
            // _exit skips the exit handlers and stream buffers inherited from the parent, which
            // would otherwise run or be written twice.
            _exit(2);
        }
        close(joined);
        const int fd = open(file.c_str(), O_RDONLY);
        std::vector<char> buffer(1 << 20);
        int64_t done = 0;
        while (fd >= 0 && done < bytes) {
            const ssize_t got = read(fd, buffer.data(), buffer.size());
            if (got <= 0) {
                break;
            }
            done += got;
        }
        // A file that cannot be opened or is shorter than asked ends with 3, which the parent
        // turns into an exception.
        _exit(done >= bytes ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the timed read of " + file.string() + " failed");
    }
    return static_cast<double>(bytes) / seconds;
}

}  // namespace bench
