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

// The notices file: what the folder holds under which licence, how to get the source and how
// to replace the libraries, then each package's copyright file.
std::string NoticesText(const std::string& programName, const std::string& loaderName,
                        const std::vector<PackageNotice>& notices);

// The notices' part after their introduction: each package with its files and its copyright
// file, then the full texts of the common licences that the copyright files refer to.
std::string PackageSectionsText(const std::vector<PackageNotice>& notices);

}  // namespace disctool
