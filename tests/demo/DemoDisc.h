// The demo disc, made once per test program from the demo edition's content folder, and the
// programs the tests run on it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tests {

struct CommandResult {
    int exitCode = -1;
    std::string out;  // standard output and standard error, in the order written
};

// Runs a program with arguments (no shell in between) and collects what it prints.
CommandResult RunProgram(const std::vector<std::string>& argv);

// Runs disctool with the arguments.
CommandResult Disctool(const std::vector<std::string>& args);

// The content folder the build assembled (demo/make-demo-source.sh).
std::filesystem::path DemoSource();

// The disc made from it by demo/build-demo-disc.sh, in a folder of this process that is removed
// at its exit. Made on the first call; a failure to make it fails the calling test.
const std::filesystem::path& DemoDisc();

// The revelation numbers of the edition: the base names of the content folder's Revelations/,
// sorted.
std::vector<std::string> RevelationNumbers();

}  // namespace tests
