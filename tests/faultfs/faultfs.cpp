// faultfs: a read-only view of a folder through FUSE that brings the faults of a damaged or
// ejected disc on request, for the tests.
//
//   faultfs SOURCE MOUNTPOINT [--eio PATH@OFFSET]... [--block PATH@OFFSET@MILLISECONDS]...
//           [--vanish-after READS] [--log FILE]
//
// --eio: every read of PATH (relative to SOURCE, "/"-separated) that covers the byte OFFSET
// fails with EIO, as a scratch does. --block: the first read that covers OFFSET waits so long
// before it is served, as a drive retrying a scratch; a signal to the reader (the kernel's
// interrupt) ends the wait with EINTR, as the kernel's own waits for a drive end on a fatal
// signal. --vanish-after: once READS reads have been served, every path is gone (ENOENT; the
// mount point stays, empty) and
// every read of a file still open fails with EIO, as after an eject. --log: one line per read,
// "read OFFSET SIZE RESULT PATH" (RESULT: the bytes served or -errno), and "block OFFSET SIZE 0
// PATH" when a blocked read begins to wait. Every read goes to this
// process (direct I/O, no attribute or entry caching), so offsets are those the reader asked for.
// Runs in the foreground until it is unmounted or told to end.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ReadError {
    std::string path;
    off_t offset;
};

struct BlockedRead {
    std::string path;
    off_t offset;
    int milliseconds;
    bool served = false;
};

struct Faults {
    std::string source;
    std::vector<ReadError> readErrors;
    std::vector<BlockedRead> blockedReads;
    long vanishAfter = -1;
    std::atomic<long> reads{0};
    std::FILE* log = nullptr;
    std::mutex mutex;  // blockedReads[].served and the log
};

// The faults of this mount, given to fuse_main as its user data.
Faults& TheFaults() {
    return *static_cast<Faults*>(fuse_get_context()->private_data);
}

bool Vanished() {
    const Faults& f = TheFaults();
    return f.vanishAfter >= 0 && f.reads.load() >= f.vanishAfter;
}

// The mount point itself stays, empty, as a drive's does once its disc is out.
bool Gone(const char* path) {
    return Vanished() && std::strcmp(path, "/") != 0;
}

std::string SourcePath(const char* path) {
    return TheFaults().source + path;
}

bool Covers(off_t offset, size_t size, off_t at) {
    return at >= offset && at < offset + static_cast<off_t>(size);
}

void Log(const char* path, off_t offset, size_t size, int result, const char* what = "read") {
    Faults& f = TheFaults();
    if (f.log == nullptr) {
        return;
    }
    const std::lock_guard lock(f.mutex);
    std::fprintf(f.log, "%s %lld %zu %d %s\n", what, static_cast<long long>(offset), size, result,
                 path);
    std::fflush(f.log);
}

// Waits for `milliseconds` unless the reader is interrupted; false when it was.
bool WaitUnlessInterrupted(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (fuse_interrupted() != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void* Init(fuse_conn_info*, fuse_config* config) {
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->kernel_cache = 0;
    return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* info, fuse_file_info*) {
    if (Gone(path)) {
        return -ENOENT;
    }
    return lstat(SourcePath(path).c_str(), info) == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* buffer, size_t size) {
    if (Gone(path)) {
        return -ENOENT;
    }
    const ssize_t length = readlink(SourcePath(path).c_str(), buffer, size - 1);
    if (length < 0) {
        return -errno;
    }
    buffer[length] = '\0';
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (Gone(path)) {
        return -ENOENT;
    }
    if (Vanished()) {
        return 0;
    }
    DIR* folder = opendir(SourcePath(path).c_str());
    if (folder == nullptr) {
        return -errno;
    }
    while (const dirent* entry = readdir(folder)) {
        struct stat info {};
        info.st_ino = entry->d_ino;
        info.st_mode = static_cast<mode_t>(entry->d_type) << 12;
        if (fill(buffer, entry->d_name, &info, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) {
            break;
        }
    }
    closedir(folder);
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    if (Gone(path)) {
        return -ENOENT;
    }
    if ((file->flags & O_ACCMODE) != O_RDONLY) {
        return -EROFS;
    }
    const int fd = open(SourcePath(path).c_str(), O_RDONLY);
    if (fd < 0) {
        return -errno;
    }
    file->fh = static_cast<uint64_t>(fd);
    file->direct_io = 1;
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    Faults& f = TheFaults();
    if (Vanished()) {
        Log(path, offset, size, -EIO);
        return -EIO;
    }
    ++f.reads;
    for (const ReadError& error : f.readErrors) {
        if (error.path == path + 1 && Covers(offset, size, error.offset)) {
            Log(path, offset, size, -EIO);
            return -EIO;
        }
    }
    int wait = 0;
    {
        const std::lock_guard lock(f.mutex);
        for (BlockedRead& blocked : f.blockedReads) {
            if (!blocked.served && blocked.path == path + 1 &&
                Covers(offset, size, blocked.offset)) {
                blocked.served = true;
                wait = blocked.milliseconds;
            }
        }
    }
    if (wait > 0) {
        Log(path, offset, size, 0, "block");
    }
    if (wait > 0 && !WaitUnlessInterrupted(wait)) {
        Log(path, offset, size, -EINTR);
        return -EINTR;
    }
    const ssize_t got = pread(static_cast<int>(file->fh), buffer, size, offset);
    const int result = got < 0 ? -errno : static_cast<int>(got);
    Log(path, offset, size, result);
    return result;
}

int Release(const char*, fuse_file_info* file) {
    close(static_cast<int>(file->fh));
    return 0;
}

int OpenDir(const char* path, fuse_file_info*) {
    if (Gone(path)) {
        return -ENOENT;
    }
    struct stat info {};
    if (stat(SourcePath(path).c_str(), &info) != 0) {
        return -errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : -ENOTDIR;
}

int Access(const char* path, int) {
    if (Gone(path)) {
        return -ENOENT;
    }
    struct stat info {};
    return lstat(SourcePath(path).c_str(), &info) == 0 ? 0 : -errno;
}

// "PATH@OFFSET" or "PATH@OFFSET@MILLISECONDS"; the path may hold "@".
std::vector<std::string> Fields(const std::string& text, size_t count) {
    std::vector<std::string> fields;
    std::string rest = text;
    for (size_t i = 1; i < count; ++i) {
        const size_t at = rest.rfind('@');
        if (at == std::string::npos) {
            return {};
        }
        fields.insert(fields.begin(), rest.substr(at + 1));
        rest.resize(at);
    }
    fields.insert(fields.begin(), rest);
    return fields;
}

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "faultfs: %s\nusage: faultfs SOURCE MOUNTPOINT [--eio PATH@OFFSET]... "
                 "[--block PATH@OFFSET@MILLISECONDS]... [--vanish-after READS] [--log FILE]\n",
                 why);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    Faults faults;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage((arg + " needs a value").c_str());
            }
            return argv[++i];
        };
        if (arg == "--eio") {
            const auto fields = Fields(value(), 2);
            if (fields.empty()) {
                Usage("--eio takes PATH@OFFSET");
            }
            faults.readErrors.push_back({fields[0], std::atoll(fields[1].c_str())});
        } else if (arg == "--block") {
            const auto fields = Fields(value(), 3);
            if (fields.empty()) {
                Usage("--block takes PATH@OFFSET@MILLISECONDS");
            }
            faults.blockedReads.push_back(
                {fields[0], std::atoll(fields[1].c_str()), std::atoi(fields[2].c_str())});
        } else if (arg == "--vanish-after") {
            faults.vanishAfter = std::atol(value().c_str());
        } else if (arg == "--log") {
            faults.log = std::fopen(value().c_str(), "a");
            if (faults.log == nullptr) {
                Usage("the log cannot be opened");
            }
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        Usage("expects SOURCE and MOUNTPOINT");
    }
    char* real = realpath(positional[0].c_str(), nullptr);
    if (real == nullptr) {
        Usage("no such SOURCE");
    }
    faults.source = real;
    std::free(real);

    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readlink = ReadLink;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    operations.opendir = OpenDir;
    operations.readdir = ReadDir;
    operations.access = Access;

    std::vector<std::string> fuseArgs = {argv[0], positional[1], "-f", "-o",
                                         "ro,fsname=faultfs,subtype=faultfs,auto_unmount"};
    std::vector<char*> fuseArgv;
    for (std::string& arg : fuseArgs) {
        fuseArgv.push_back(arg.data());
    }
    return fuse_main(static_cast<int>(fuseArgv.size()), fuseArgv.data(), &operations, &faults);
}
