// Where the disc's root is for the running program. A program in the root is started there
// (autorun.inf, the start script): the current folder is the root. A program in its own folder
// on the disc, which a user may open and start by hand, finds the root as that folder's parent,
// whatever the current folder is.
#pragma once

#include <filesystem>

namespace platform {

// The running program's own file, an absolute native path; empty when the system does not
// tell. On Linux a program started through a dynamic loader named on the command line (as the
// disc's start script does) is the program the loader runs, not the loader.
std::filesystem::path RunningProgramFile();

// The disc root of a program whose file is `program`: the parent of the program's folder when
// that folder is this system's program folder of the disc layout (its name without regard to
// letter case) and the parent holds the disc's control file or its content folder; otherwise
// empty, which stands for the current folder.
std::filesystem::path DiscRootOfProgram(const std::filesystem::path& program);

}  // namespace platform
