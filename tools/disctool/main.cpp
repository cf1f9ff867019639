// disctool: the publisher's tool that makes and inspects a disc.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/disctool/commands/CommandList.h"
#include "tools/disctool/commands/HelpText.h"
#include "tools/disctool/io/Messages.h"
#include "tools/disctool/io/StreamingDump.h"

namespace {

bool AsksForHelp(const disctool::Arguments& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

int UsageFailure(const disctool::Command* command, const std::string& message) {
    disctool::ErrorLine() << message << '\n';
    disctool::PrintUsageHint(std::cerr, command);
    return disctool::kExitUsage;
}

// Help goes to stdout, and only a complete one is a success.
int PrintHelp(const disctool::Command* command) {
    if (command == nullptr) {
        disctool::PrintOverview(std::cout);
    } else {
        disctool::PrintCommandHelp(std::cout, *command);
    }
    return std::cout.flush() ? disctool::kExitOk : disctool::kExitFailure;
}

int Run(const disctool::Command& command, const disctool::Arguments& args) {
    try {
        // As at the program's start-up: before any object stream is read. The dump's
        // container levels come first; they read and write as usual for every other stream.
        disctool::RegisterDumpingContainerClasses();
        const int exitCode = command.run(args);
        // Output that did not arrive (a full disk, a closed pipe) is no success.
        if (!std::cout.flush()) {
            disctool::ErrorLine() << command.name << ": cannot write the output\n";
            return disctool::kExitFailure;
        }
        return exitCode;
    } catch (const disctool::UsageError& error) {
        return UsageFailure(&command, std::string(command.name) + ": " + error.what());
    } catch (const std::exception& error) {
        disctool::ErrorLine() << error.what() << '\n';
        return disctool::kExitFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return UsageFailure(nullptr, "no command given");
    }
    const std::string_view name = argv[1];
    const disctool::Arguments args(argv + 2, argv + argc);
    if (name == "--version") {
        std::cout << "disctool " << DISCTOOL_VERSION << '\n';
        return std::cout.flush() ? disctool::kExitOk : disctool::kExitFailure;
    }
    if (name == "--help" || name == "-h") {
        return PrintHelp(nullptr);
    }
    if (name == "help") {
        if (args.empty()) {
            return PrintHelp(nullptr);
        }
        const disctool::Command* command = disctool::FindCommand(args[0]);
        if (command == nullptr || args.size() > 1) {
            return UsageFailure(nullptr, "help: expects at most one COMMAND of the list");
        }
        return PrintHelp(command);
    }
    const disctool::Command* command = disctool::FindCommand(name);
    if (command == nullptr) {
        return UsageFailure(nullptr, "unknown command '" + std::string(name) + "'");
    }
    if (AsksForHelp(args)) {
        return PrintHelp(command);
    }
    return Run(*command, args);
}
