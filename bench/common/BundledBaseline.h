#pragma once

#include <filesystem>
#include <string>

namespace bench {

// The start-up benchmarks' baseline as the disc would start it: a copy of the disc's program
// folder (loader, libraries, plugins, fonts and fonts.conf, qt.conf) with `baseline` in it,
// under `root`, and a start script there of the same form as the disc's autorun.sh. A plain Qt
// program does not load the folder's fontconfig configuration itself as autorun_hr does; the
// script names it in FONTCONFIG_FILE, so that both read the same short list of fonts.
// Returns the script.
std::filesystem::path BundleBaseline(const std::filesystem::path& disc,
                                     const std::filesystem::path& baseline,
                                     const std::filesystem::path& root);

// The disc's own start script (autorun.sh); throws if the disc has none.
std::filesystem::path DiscStartScript(const std::filesystem::path& disc);

}  // namespace bench
