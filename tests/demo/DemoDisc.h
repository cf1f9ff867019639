// The demo disc, made once per test program from the demo edition's content folder, and the
// programs the tests run on it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/Process.h"

namespace tests {

// Runs disctool with the arguments; its error output is collected with its standard output.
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
