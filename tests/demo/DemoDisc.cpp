#include "DemoDisc.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/TestFiles.h"

extern char** environ;

namespace tests {
namespace fs = std::filesystem;

CommandResult RunProgram(const std::vector<std::string>& argv) {
    CommandResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                break;
            }
            result.out.append(buffer, static_cast<size_t>(got));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(pipeEnds[0]);
    return result;
}

CommandResult Disctool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{DISCTOOL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

fs::path DemoSource() {
    return DEMO_SOURCE;
}

const fs::path& DemoDisc() {
    static const tests::TempFolder folder;
    static const fs::path disc = folder / "disc";
    static bool made = false;
    if (!made) {
        const CommandResult built = RunProgram(
            {"bash", DEMO_DISC_SCRIPT, DemoSource().string(), disc.string(), DISCTOOL_BINARY});
        EXPECT_EQ(built.exitCode, 0) << built.out;
        made = built.exitCode == 0;
    }
    return disc;
}

std::vector<std::string> RevelationNumbers() {
    std::vector<std::string> numbers;
    for (const fs::directory_entry& entry : fs::directory_iterator(DemoSource() / "Revelations")) {
        if (entry.path().extension() == ".pdf") {
            numbers.push_back(entry.path().stem().string());
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace tests
