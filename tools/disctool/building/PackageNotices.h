// The third-party notices of a program's folder, taken from the Debian packages that the
// copied files came from: each package's copyright file as Debian ships it, and where its
// source is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace disctool {

struct CopiedFile {
    std::string name;              // in the program's folder
    std::filesystem::path source;  // the installed file it was copied from
};

struct PackageNotice {
    std::string package;  // binary package, without the architecture
    std::string version;
    std::string sourcePackage;
    std::string sourceVersion;
    std::vector<std::string> files;  // names in the folder, in the order given
    std::string copyright;           // /usr/share/doc/PACKAGE/copyright
    // Of a library that a toolchain recipe built from its Debian source: the third-party code
    // its build compiled (for Qt, from its qt_attribution.json files) and its configure line.
    std::string bundled;
    std::string configure;
};

// A folder of our own for the package queries, removed with what they wrote.
class PackageQueryFolder {
public:
    PackageQueryFolder();
    ~PackageQueryFolder();
    PackageQueryFolder(const PackageQueryFolder&) = delete;
    PackageQueryFolder& operator=(const PackageQueryFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The packages that own the files (dpkg-query -S), in the order of their first file. Throws
// std::runtime_error naming a file that belongs to no installed package, or a package without
// a copyright file. `work` is a folder for the queries' output.
std::vector<PackageNotice> NoticesOfFiles(const std::vector<CopiedFile>& files,
                                          const std::filesystem::path& work);

// What a toolchain recipe (scripts/linux-toolchain.sh, scripts/windows-toolchain.sh) recorded of
// a library it built from a Debian source package, in its folder share/notices/<package>/:
// `source` ("PACKAGE<TAB>VERSION"), Debian's `copyright` of that source and, where there are
// such, `bundled` and `configure`. A record of files taken from a Debian binary package (the
// Windows build's of MinGW-w64's static libraries) names it in `package` ("PACKAGE<TAB>
// VERSION"). Throws std::runtime_error for a record without its source or copyright.
PackageNotice RecipeNotice(const std::filesystem::path& record);

// What the program's folder holds and the program contains, each by its notice.
struct FolderNotices {
    std::vector<PackageNotice> linked;    // linked into the program: static libraries
    std::vector<PackageNotice> launcher;  // linked into its launcher
    std::vector<PackageNotice> copied;    // copied into the folder: the loader, libraries, fonts
};

// The notices file: what the folder holds under which licence, what the program contains,
// how to get the source and how to replace or relink the libraries, then each package's
// copyright file. `launcherName` is the program's launcher, empty for none.
std::string NoticesText(const std::string& programName, const std::string& launcherName,
                        const std::string& loaderName, const FolderNotices& notices);

// The notices file of the Windows program's folder: what it contains, linked statically, and
// how to relink it against another Qt; or, for a program on DLLs (copied), how to replace them;
// then each package's copyright file.
std::string WindowsNoticesText(const std::string& programName, const FolderNotices& notices);

}  // namespace disctool
