// disctool: the publisher's tool that makes and inspects a disc.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/disctool/Command.h"
#include "tools/disctool/StreamingDump.h"

namespace {

struct CommandEntry {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    int (*run)(const disctool::Arguments&);
};

// One row per sub-command; the synopses and summaries make up the usage text.
constexpr CommandEntry kCommands[] = {
    {"dump", "dump FILE", "print an object-stream file as JSON", disctool::RunDump},
    {"index", "index DIR", "build DIR/rv.od and DIR/rvt.od from the revelation pages",
     disctool::RunIndex},
    {"stopwords", "stopwords LIST DIR", "build DIR/rvs.od from a UTF-8 word list",
     disctool::RunStopwords},
    {"search", "search [--themes] DIR QUERY", "run the full-text (or theme) search",
     disctool::RunSearch},
    {"themes", "themes DIR", "print the theme table as JSON", disctool::RunThemes},
    {"seal", "seal DIR [--force]", "write DIR/registry.sig, the disc's control file",
     disctool::RunSeal},
    {"verify", "verify [--full [--json]] [DIR]",
     "run the start-up verification of the disc (default: .), or check every file",
     disctool::RunVerify},
    {"build",
     "build SOURCE OUT [--stopword-share SHARE] [--program FILE] [--iso FILE] [--label LABEL] "
     "[--replace]",
     "make a sealed, verified disc OUT from the content folder SOURCE", disctool::RunBuild},
    {"digest", "digest PATH", "print the digest of a file, or 0 for a folder", disctool::RunDigest},
};

void PrintUsage(std::ostream& out) {
    size_t width = 0;
    for (const CommandEntry& command : kCommands) {
        width = std::max(width, command.synopsis.size());
    }
    out << "usage: disctool COMMAND [ARGUMENTS]\n       disctool --version\n\ncommands:\n";
    for (const CommandEntry& command : kCommands) {
        out << "  disctool " << command.synopsis
            << std::string(width - command.synopsis.size() + 2, ' ') << command.summary << '\n';
    }
}

const CommandEntry* FindCommand(std::string_view name) {
    for (const CommandEntry& command : kCommands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return disctool::kExitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--version") {
        std::cout << "disctool " << DISCTOOL_VERSION << '\n';
        return std::cout.flush() ? disctool::kExitOk : disctool::kExitFailure;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(std::cout);
        return disctool::kExitOk;
    }
    const CommandEntry* command = FindCommand(name);
    if (command == nullptr) {
        std::cerr << "disctool: unknown command '" << name << "'\n";
        PrintUsage(std::cerr);
        return disctool::kExitUsage;
    }
    try {
        // As at the program's start-up: before any object stream is read. The dump's
        // container levels come first; they read and write as usual for every other stream.
        disctool::RegisterDumpingContainerClasses();
        const int exitCode = command->run(disctool::Arguments(argv + 2, argv + argc));
        // Output that did not arrive (a full disk, a closed pipe) is no success.
        if (!std::cout.flush()) {
            std::cerr << "disctool " << name << ": cannot write the output\n";
            return disctool::kExitFailure;
        }
        return exitCode;
    } catch (const disctool::UsageError& error) {
        std::cerr << "disctool " << name << ": " << error.what() << '\n';
        PrintUsage(std::cerr);
        return disctool::kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return disctool::kExitFailure;
    }
}
