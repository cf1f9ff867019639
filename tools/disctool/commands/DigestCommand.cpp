// disctool digest PATH: DigestOfPath of a file (32 lower-case hex digits) or a folder ("0").
// A relative PATH is a disc path below the current directory (backslashes or slashes, letter
// case resolved as on the disc); an absolute one names its entry directly.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "platform/DiscFileSystem.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/io/Messages.h"
#include "verify/CryptModuleScope.h"
#include "verify/Digest.h"

namespace disctool {

namespace {

int RunDigest(const Arguments& args) {
    if (args.size() != 1 || args[0].empty()) {
        throw UsageError("expects one PATH");
    }
    const std::filesystem::path path(args[0]);
    std::filesystem::path root = std::filesystem::current_path();
    std::string discPath = args[0];
    if (path.is_absolute()) {
        std::filesystem::path normal = path.lexically_normal();
        if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
            normal = normal.parent_path();  // "dir/" names the folder dir
        }
        root = normal.parent_path();
        discPath = normal.filename().string();
    } else {
        std::replace(discPath.begin(), discPath.end(), '/', '\\');
    }
    const platform::DiscFileSystem disc(root);
    if (!disc.FileExists(discPath) && !disc.FolderExists(discPath)) {
        ErrorLine() << "no such file or folder: " << args[0] << '\n';
        return kExitFailure;
    }
    const verify::CryptModuleScope crypt;
    const std::string digest = verify::LumoraCrypt::DigestOfPath(disc, discPath);
    std::cout << digest << '\n';
    return kExitOk;
}

}  // namespace

const Command& DigestCommand() {
    static const Command command{
        "digest",
        "digest PATH",
        "print the digest of a file, or 0 for a folder",
        "Prints the digest that the verification records for PATH: the MD5 of a file as 32 "
        "lower-case hex digits, or 0 for a folder. A relative PATH is a disc path below the "
        "current folder, with slashes or backslashes and its letter case resolved as on the "
        "disc; an absolute one names its file or folder directly.",
        {},
        {{"0", "the digest is printed"}, {"1", "there is no such file or folder"}},
        RunDigest};
    return command;
}

}  // namespace disctool
