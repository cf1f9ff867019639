// disctool: the publisher's tool that makes and inspects a disc.
#include <exception>
#include <iostream>
#include <string_view>

#include "tools/disctool/Command.h"

namespace {

struct CommandEntry {
    std::string_view name;
    std::string_view synopsis;
    int (*run)(const disctool::Arguments&);
};

// One row per sub-command; the synopses make up the usage text.
constexpr CommandEntry kCommands[] = {
    {"dump", "dump FILE                  print an object-stream file as JSON", disctool::RunDump},
};

void PrintUsage(std::ostream& out) {
    out << "usage: disctool COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const CommandEntry& command : kCommands) {
        out << "  disctool " << command.synopsis << '\n';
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
        return command->run(disctool::Arguments(argv + 2, argv + argc));
    } catch (const disctool::UsageError& error) {
        std::cerr << "disctool " << name << ": " << error.what() << '\n';
        PrintUsage(std::cerr);
        return disctool::kExitUsage;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return disctool::kExitFailure;
    }
}
