#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace bench {

// Runs a shell command; throws with `what` unless it exits 0.
void MustRun(const std::string& command, const std::string& what);
std::string Quoted(const std::filesystem::path& path);

// A read-only ext4 image of a folder (mkfs.ext4 -d), made once.
void MakeImage(const std::filesystem::path& folder, const std::filesystem::path& image);

// The image on a loop device of its own, mounted read-only; unmounted and detached when this
// goes. Every mount starts with a cold cache for the image's files.
class MountedImage {
public:
    // `readAheadKiB` sets the loop device's read-ahead (0 keeps the kernel's), as a disc
    // drive's is set (128 KiB for an optical drive).
    MountedImage(const std::filesystem::path& image, const std::filesystem::path& mountPoint,
                 int readAheadKiB);
    ~MountedImage();
    MountedImage(const MountedImage&) = delete;
    MountedImage& operator=(const MountedImage&) = delete;

    const std::filesystem::path& Root() const { return mountPoint_; }
    dev_t Device() const { return device_; }
    const std::string& LoopDevice() const { return loop_; }

private:
    std::filesystem::path mountPoint_;
    std::string loop_;
    dev_t device_ = 0;
    bool mounted_ = false;
};

struct Throttle {
    int64_t bytesPerSecond = 0;
    int64_t readsPerSecond = 0;  // 0: no limit on reads
    std::string Text() const;
};

// A block-I/O cgroup whose throttle holds one device to a rate: cgroup v1 blkio
// (blkio.throttle.read_bps_device, read_iops_device) or v2 io.max, whichever the kernel offers.
// Removed when this goes (its processes must have ended).
class ThrottledGroup {
public:
    // nullopt, with the reason in `whyNot`, when the kernel has no block-I/O throttle.
    static std::optional<ThrottledGroup> Make(const std::string& name, std::string& whyNot);
    ThrottledGroup(ThrottledGroup&& other) noexcept;
    ThrottledGroup& operator=(ThrottledGroup&&) = delete;
    ~ThrottledGroup();

    // Holds `device` to the throttle, replacing what an earlier call set.
    void Limit(dev_t device, const Throttle& throttle);
    // The file a process writes its pid into to join the group.
    std::filesystem::path ProcsFile() const;
    // Bytes and reads that the group's processes have read from `device` so far.
    int64_t BytesRead(dev_t device) const;
    int64_t Reads(dev_t device) const;
    // "cgroup v1 blkio" or "cgroup v2 io.max".
    std::string Kind() const { return v2_ ? "cgroup v2 io.max" : "cgroup v1 blkio"; }

private:
    ThrottledGroup(std::filesystem::path folder, bool v2) : folder_(std::move(folder)), v2_(v2) {}
    int64_t Counter(dev_t device, const std::string& v1File, const std::string& v2Key) const;

    std::filesystem::path folder_;
    bool v2_ = false;
};

// Reads `bytes` of `file` from a process in the group; its rate in bytes a second.
double TimedRead(const ThrottledGroup& group, const std::filesystem::path& file, int64_t bytes);

}  // namespace bench
