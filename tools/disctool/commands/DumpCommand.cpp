// disctool dump FILE: an object-stream file as one JSON document.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "tools/disctool/commands/Command.h"
#include "tools/disctool/io/LargeStack.h"
#include "tools/disctool/io/Messages.h"
#include "tools/disctool/io/StreamingDump.h"

namespace disctool {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An unnamed temporary file: the JSON is written there as the stream is read and reaches
// stdout only once the whole stream has been read, so a damaged file prints nothing but its
// error.
std::unique_ptr<std::FILE, FileCloser> SpoolFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") +
                          "/disctool-dump-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("cannot make a temporary file in " + pattern);
    }
    unlink(pattern.c_str());
    std::FILE* file = fdopen(fd, "w+b");
    if (file == nullptr) {
        close(fd);
        throw std::runtime_error("cannot make a temporary file");
    }
    return std::unique_ptr<std::FILE, FileCloser>(file);
}

void CopyToStdout(std::FILE* spool) {
    std::rewind(spool);
    std::vector<char> chunk(size_t{1} << 20);
    for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), spool)) > 0;) {
        std::cout.write(chunk.data(), static_cast<std::streamsize>(got));
    }
}

int RunDump(const Arguments& args) {
    if (args.size() != 1) {
        throw UsageError("expects one FILE");
    }
    const auto spool = SpoolFile();
    std::vector<char> buffer(size_t{1} << 20);
    std::setvbuf(spool.get(), buffer.data(), _IOFBF, buffer.size());
    try {
        // The reader nests one call per object level.
        RunWithLargeStack([&] { DumpObjectFile(args[0], spool.get()); });
    } catch (const std::exception& error) {
        ErrorLine() << error.what() << '\n';
        return kExitFailure;
    }
    if (std::fflush(spool.get()) != 0 || std::ferror(spool.get())) {
        ErrorLine() << "dump: cannot write the temporary file\n";
        return kExitFailure;
    }
    CopyToStdout(spool.get());
    return kExitOk;
}

}  // namespace

const Command& DumpCommand() {
    static const Command command{
        "dump",
        "dump FILE",
        "print an object-stream file as JSON",
        "Prints the object-stream file FILE (such as rv.od, rvt.od, rvs.od or rvut.od) as one "
        "JSON document. A damaged file prints nothing on stdout, only its error.",
        {},
        {{"0", "the file is printed"}, {"1", "FILE cannot be read or is damaged"}},
        RunDump};
    return command;
}

}  // namespace disctool
