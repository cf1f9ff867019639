/*
 * Runs a program to its end with its output collected in a log, and reads back the log's end for a
 * message. RunExternalCommand resolves the name through FindProgram and blocks until the child
 * exits. A failing exit code is returned, not thrown, so the caller decides whether to show
 * LogTail of the same log.
 */
#include "tools/disctool/io/ExternalCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/ChildProcess.h"

namespace disctool {

// Only absolute PATH entries count: an empty or relative one would name a folder relative to
// the current directory, which may be the disc being built.
std::optional<std::string> FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    // The fallback serves only an unset PATH; an empty one yields no entries, hence nullopt.
    std::istringstream entries(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(entries, folder, ':');) {
        if (folder.empty() || folder.front() != '/') {
            continue;
        }
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

int RunExternalCommand(const std::vector<std::string>& arguments,
                       const std::filesystem::path& log) {
    const std::optional<std::string> program = FindProgram(arguments.at(0));
    if (!program) {
        throw std::runtime_error("cannot find the program " + arguments.at(0) +
                                 " (is it installed?)");
    }
    // O_APPEND keeps what earlier runs logged, and O_NOFOLLOW refuses a link in the log's place.
    // Stderr duplicates the opened log.
    const pid_t child =
        platform::ChildProcess(arguments)
            .Program(*program)
            .OpenFile(STDIN_FILENO, "/dev/null", O_RDONLY)
            .OpenFile(STDOUT_FILENO, log, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600)
            .Duplicate(STDOUT_FILENO, STDERR_FILENO)
            .Start();
    return platform::WaitForExit(child);
}

std::string LogTail(const std::filesystem::path& log, size_t lines) {
    std::ifstream in(log);
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        kept.push_back(line);
        // With `lines` 2 and a log of a, b, c, reading c drops a. An unreadable log gives an empty
        // tail.
        if (kept.size() > lines) {
            kept.erase(kept.begin());
        }
    }
    std::string tail;
    for (const std::string& line : kept) {
        tail += "  " + line + "\n";
    }
    return tail;
}

}  // namespace disctool
