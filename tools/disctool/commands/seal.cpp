// disctool seal DIR [--force]: writes DIR/registry.sig, the control file that records every
// file and folder of the disc with its digest, sealed with the build's password.
#include <iostream>

#include "platform/DiscFileSystem.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/io/DiscFolder.h"
#include "tools/disctool/io/Messages.h"
#include "tools/disctool/io/ReplaceFile.h"
#include "verify/ControlFile.h"
#include "verify/DiscSeal.h"
#include "verify/LumoraCrypt.h"

namespace disctool {

// Each check that can refuse the disc comes before the write, so a usage error, a bad folder or an
// unforced refusal leaves an existing control file as it was.
int RunSeal(const Arguments& args) {
    bool force = false;
    std::vector<std::string> folders;
    // The flag counts in any position. Anything else is taken as a folder, so `--forc DIR` makes
    // two folders and ends in the usage error.
    for (const std::string& arg : args) {
        if (arg == "--force") {
            force = true;
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() != 1) {
        throw UsageError("expects one DIR and optionally --force");
    }
    const std::filesystem::path root = RequireFolder(folders[0]);
    const platform::DiscFileSystem disc(root);
    const std::vector<std::string> missing = verify::MissingImportantFiles(disc);
    // With --force the missing files are not even listed, and sealing goes ahead.
    if (!missing.empty() && !force) {
        ErrorLine() << "not sealed: the disc lacks " << missing.size()
                    << " important file(s), so it could never pass the verification "
                       "(--force seals it all the same):\n";
        for (const std::string& path : missing) {
            std::cerr << "  " << path << '\n';
        }
        return kExitFailure;
    }
    verify::LumoraCrypt::ModuleStart();
    const std::unique_ptr<persist::DMap> state = verify::RecordedStateOfDisc(disc);
    // The state is complete before the old control file is replaced, and a failed write throws
    // with the old one still in place.
    WriteFileReplacing(root / std::string(verify::kControlFileName),
                       verify::EncodeControlFile(*state));
    verify::LumoraCrypt::ModuleEnd();
    std::cout << state->Size() << '\n';
    return kExitOk;
}

}  // namespace disctool
