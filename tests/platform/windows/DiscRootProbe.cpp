// Stands in for autorun_hr.exe on a disc: writes into the file its argument names the disc root
// it takes, as the program does, and whether that root holds the disc's archive.
#include <fstream>

#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"
#include "platform/DiscRoot.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::filesystem::path root = platform::DiscRootOfProgram(platform::RunningProgramFile());
    const platform::DiscFileSystem disc(root);
    std::ofstream out(platform::NativePath(argv[1]), std::ios::binary);
    out << "root " << (root.empty() ? "(the current folder)" : platform::ProgramPath(root)) << "\n"
        << "archive " << (disc.FileExists(platform::disc::kArchive) ? "found" : "missing") << "\n";
    return out ? 0 : 1;
}
