// disctool seal DIR [--force]: writes DIR/registry.sig, the control file that records every
// file and folder of the disc with its digest, sealed with the build's password.
#include <iostream>

#include "platform/DiscFileSystem.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/commands/ParsedArguments.h"
#include "tools/disctool/io/DiscFolder.h"
#include "tools/disctool/io/Messages.h"
#include "tools/disctool/io/ReplaceFile.h"
#include "verify/ControlFile.h"
#include "verify/CryptModuleScope.h"
#include "verify/DiscSeal.h"

namespace disctool {

namespace {

// The parser needs the declaration, and the declaration points back to this function; that works
// because SealCommand is declared in Command.h and is called only when the command runs.
int RunSeal(const Arguments& args) {
    const ParsedArguments given(SealCommand(), args);
    const bool force = given.Has("--force");
    const std::vector<std::string>& folders = given.Operands();
    if (folders.size() != 1) {
        throw UsageError("expects one DIR and optionally --force");
    }
    const std::filesystem::path root = RequireFolder(folders[0]);
    const platform::DiscFileSystem disc(root);
    // Checked before any digest is made, so a refusal costs little and leaves an existing
    // registry.sig alone. With --force the list is dropped without a message.
    const std::vector<std::string> missing = verify::MissingImportantFiles(disc);
    if (!missing.empty() && !force) {
        ErrorLine() << "not sealed: the disc lacks " << missing.size()
                    << " important file(s), so it could never pass the verification "
                       "(--force seals it all the same):\n";
        for (const std::string& path : missing) {
            std::cerr << "  " << path << '\n';
        }
        return kExitFailure;
    }
    // Declared ahead of the recording and the encoding so that it outlives both; it ends when the
    // function returns.
    const verify::CryptModuleScope crypt;
    // The whole state is taken from the disc before registry.sig is written, so the new control
    // file cannot be part of what it records.
    const std::unique_ptr<persist::DMap> state = verify::RecordedStateOfDisc(disc);
    WriteFileReplacing(root / std::string(verify::kControlFileName),
                       verify::EncodeControlFile(*state));
    std::cout << state->Size() << '\n';
    return kExitOk;
}

}  // namespace

// The option place is left at its default, Anywhere, so "seal DIR --force" works as well as the
// order in the synopsis. A new option has to be listed here before RunSeal can ask for it.
const Command& SealCommand() {
    static const Command command{
        "seal",
        "seal [--force] DIR",
        "write the disc's control file registry.sig",
        "Writes DIR/registry.sig, the control file that records every file and folder of the "
        "disc whose root is DIR with its digest, sealed with the control-file password this "
        "disctool was built with. Prints the number of entries recorded. A disc that lacks an "
        "important file of the verification could never pass it, and is not sealed.",
        {{"--force", "seal a disc that lacks important files all the same"}},
        {{"0", "the control file is written"},
         {"1", "not sealed: important files are missing, or writing failed"}},
        RunSeal};
    return command;
}

}  // namespace disctool
