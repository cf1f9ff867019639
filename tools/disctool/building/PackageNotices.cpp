#include "tools/disctool/building/PackageNotices.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "tools/disctool/io/ExternalCommand.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened gives an empty list, not an error; callers notice only through the
// results they then miss.
std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The names under which dpkg may have recorded an installed file: as found, as its link target,
// and both with and without the /usr of a merged /usr.
std::vector<std::string> RecordedNames(const fs::path& file) {
    // For example, /lib/libz.so.1 that resolves to /usr/lib/libz.so.1.3 gives those two names,
    // then /usr/lib/libz.so.1 and /lib/libz.so.1.3.
    std::vector<std::string> names = {file.string()};
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    if (!error && real != file) {
        names.push_back(real.string());
    }
    // The count is taken before the loop, so the names appended here are not converted in turn.
    // Cutting four characters removes "/usr" and keeps the slash after it.
    for (size_t i = 0, n = names.size(); i < n; ++i) {
        const std::string& name = names[i];
        names.push_back(name.rfind("/usr/", 0) == 0 ? name.substr(4) : "/usr" + name);
    }
    return names;
}

constexpr const char* kCommonLicences = "/usr/share/common-licenses/";

// The names of the texts in /usr/share/common-licenses that a copyright file refers to.
std::set<std::string> CommonLicencesNamed(const std::string& copyright) {
    std::set<std::string> names;
    const std::string folder = kCommonLicences;
    for (size_t at = copyright.find(folder); at != std::string::npos;
         at = copyright.find(folder, at + 1)) {
        // Dots are accepted because names such as GFDL-1.3 contain them, so a full stop after the
        // name is taken too and has to be stripped: "GPL-2." becomes "GPL-2".
        size_t end = at + folder.size();
        while (end < copyright.size() &&
               (std::isalnum(static_cast<unsigned char>(copyright[end])) || copyright[end] == '-' ||
                copyright[end] == '.' || copyright[end] == '_')) {
            ++end;
        }
        std::string name = copyright.substr(at + folder.size(), end - at - folder.size());
        while (!name.empty() && name.back() == '.') {
            name.pop_back();  // the end of a sentence
        }
        if (!name.empty()) {
            names.insert(name);
        }
    }
    return names;
}

// "libc6:amd64" becomes "libc6". Without a colon find returns npos, and substr then returns the
// whole name. The short form is what ${Package} prints and what the lookup in NoticesOfFiles
// relies on.
std::string WithoutArchitecture(const std::string& package) {
    return package.substr(0, package.find(':'));
}

// dpkg-query -S: the owning packages of each path it knows.
std::map<std::string, std::string> OwnersOf(const std::vector<std::string>& paths,
                                            const fs::path& work) {
    const fs::path log = work / "dpkg-search.log";
    std::vector<std::string> arguments = {"dpkg-query", "-S"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    RunExternalCommand(arguments, log);  // exits 1 when some path is unknown: those stay out
    std::map<std::string, std::string> owners;
    for (const std::string& line : LinesOf(log)) {
        // The separator includes the slash because the first colon may belong to the architecture,
        // as in "libc6:amd64: /lib/x". Adding 2 to its position skips the colon and the space, so
        // the key begins with the slash.
        const size_t colon = line.find(": /");
        if (colon == std::string::npos || line.rfind("diversion ", 0) == 0) {
            continue;
        }
        // "pkg:arch: /path" or "pkg1, pkg2: /path": the first package is taken.
        const std::string packages = line.substr(0, colon);
        // emplace keeps the first owner when a path turns up on more than one line.
        owners.emplace(line.substr(colon + 2),
                       WithoutArchitecture(packages.substr(0, packages.find(','))));
    }
    return owners;
}

}  // namespace

PackageQueryFolder::PackageQueryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string;
    // afterwards it holds the folder's real name. A TMPDIR that is unset or relative gives way to
    // /tmp.
    std::string pattern =
        std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/disctool-packages-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for the package queries");
    }
    path_ = pattern;
}

PackageQueryFolder::~PackageQueryFolder() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(path_, error);
}

std::vector<PackageNotice> NoticesOfFiles(const std::vector<CopiedFile>& files,
                                          const fs::path& work) {
    // The candidate names of all files go into one query, so dpkg-query is started once, not once
    // per file.
    std::vector<std::string> queried;
    for (const CopiedFile& file : files) {
        for (std::string& name : RecordedNames(file.source)) {
            queried.push_back(std::move(name));
        }
    }
    const std::map<std::string, std::string> owners = OwnersOf(queried, work);

    std::vector<PackageNotice> notices;
    std::map<std::string, size_t> byPackage;
    for (const CopiedFile& file : files) {
        std::string package;
        // The candidates are tried in the order RecordedNames gives them, so the path as found
        // wins over its link target and over the /usr variants.
        for (const std::string& name : RecordedNames(file.source)) {
            if (const auto owner = owners.find(name); owner != owners.end()) {
                package = owner->second;
                break;
            }
        }
        if (package.empty()) {
            throw std::runtime_error(file.source.string() +
                                     " belongs to no installed Debian package, so its licence "
                                     "cannot be named in the notices");
        }
        // The map holds positions, not pointers, because notices may reallocate as it grows. With
        // files owned by a, b and a, package a gets position 0 and b position 1, and the third
        // file joins the entry at 0.
        auto [at, added] = byPackage.emplace(package, notices.size());
        if (added) {
            notices.push_back({package, "", "", "", {}, ""});
        }
        notices[at->second].files.push_back(file.name);
    }

    const fs::path log = work / "dpkg-show.log";
    std::vector<std::string> arguments = {
        "dpkg-query", "-W", "-f=${Package}\t${Version}\t${source:Package}\t${source:Version}\n"};
    for (const PackageNotice& notice : notices) {
        arguments.push_back(notice.package);
    }
    if (RunExternalCommand(arguments, log) != 0) {
        throw std::runtime_error("dpkg-query cannot show the packages of the program's files:\n" +
                                 LogTail(log));
    }
    // Lines are matched by package name, not by position, so their order does not matter and a
    // line for a package not in the map is ignored. That also covers an empty file list, for which
    // dpkg-query -W lists every installed package.
    for (const std::string& line : LinesOf(log)) {
        std::istringstream fields(line);
        std::string package, version, sourcePackage, sourceVersion;
        std::getline(fields, package, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, sourcePackage, '\t');
        std::getline(fields, sourceVersion, '\t');
        if (const auto at = byPackage.find(package); at != byPackage.end()) {
            PackageNotice& notice = notices[at->second];
            notice.version = version;
            notice.sourcePackage = sourcePackage;
            notice.sourceVersion = sourceVersion;
        }
    }
    for (PackageNotice& notice : notices) {
        const fs::path copyright = fs::path("/usr/share/doc") / notice.package / "copyright";
        std::ifstream in(copyright, std::ios::binary);
        if (!in) {
            throw std::runtime_error("the package " + notice.package + " has no copyright file " +
                                     copyright.string());
        }
        notice.copyright.assign(std::istreambuf_iterator<char>(in), {});
        // The version is still empty when no line of the query matched this package.
        if (notice.version.empty()) {
            throw std::runtime_error("dpkg-query does not show the package " + notice.package);
        }
    }
    return notices;
}

// Apart from the two names the introduction is fixed text. It mentions LICENSE, lib/, plugins/ and
// autorun.sh, so a change to the folder's layout or to the start script's name has to be repeated
// here.
std::string NoticesText(const std::string& programName, const std::string& loaderName,
                        const std::vector<PackageNotice>& notices) {
    std::ostringstream text;
    const std::string rule(72, '=');
    text << programName << ": the program of this folder and the software it runs on\n"
         << rule << "\n\n"
         << programName << " itself is under the MIT licence: see LICENSE in this folder.\n\n"
         << "Everything else in this folder was copied unchanged from the Debian packages listed\n"
         << "below, each with its files and, as Debian ships it, its copyright file (the\n"
         << "copyright holders and licence of every part). These notices and LICENSE must stay\n"
         << "with the folder whenever it is passed on.\n\n"
         << "Source. The source of each package is the Debian source package named with it, at\n"
         << "the version named: on a Debian system, `apt-get source NAME=VERSION`; the Debian\n"
         << "archive keeps every released version. Qt's source package (qt6-base and\n"
         << "qt6-wayland) also names the Qt release it was made from.\n\n"
         << "Replacing the libraries. The libraries are separate files in lib/ and the plugins\n"
         << "in plugins/; autorun.sh starts the program through the dynamic loader " << loaderName
         << "\nof this folder, which loads them from there at every start. The LGPL (Qt, the C\n"
         << "library and others below) lets you replace them with versions of your own, built\n"
         << "from the source above or from newer releases: copy the disc's files to a folder\n"
         << "of yours, put your build in lib/ (or plugins/) under the same file name and start\n"
         << "autorun.sh there.\n"
         << PackageSectionsText(notices);
    return text.str();
}

std::string PackageSectionsText(const std::vector<PackageNotice>& notices) {
    std::ostringstream text;
    const std::string rule(72, '=');
    std::set<std::string> licences;  // the full texts that copyright files refer to
    std::map<std::string, std::string> firstWithCopyright;
    for (const PackageNotice& notice : notices) {
        text << "\n\n"
             << rule << "\n"
             << notice.package << " " << notice.version << " (source package "
             << notice.sourcePackage << " " << notice.sourceVersion << ")\n"
             << rule << "\n";
        for (const std::string& file : notice.files) {
            text << "  " << file << "\n";
        }
        // When a and b ship identical texts, a prints the text and b only refers back to a.
        // Licence names are gathered just in the first case, since a repeated text would name the
        // same ones.
        const auto [same, first] = firstWithCopyright.emplace(notice.copyright, notice.package);
        if (first) {
            text << "\n" << notice.copyright;
            for (const std::string& licence : CommonLicencesNamed(notice.copyright)) {
                licences.insert(licence);
            }
        } else {
            text << "\nIts copyright file is the same as that of " << same->second << " above.\n";
        }
    }
    // A Debian system keeps these texts in one place; the user's machine may not have them.
    std::set<fs::path> included;  // GPL and LGPL are links to a version's text
    // The set is sorted, so a plain name comes before its versions: if GPL links to GPL-3 and both
    // are named, the text appears once, under GPL.
    for (const std::string& licence : licences) {
        std::error_code error;
        const fs::path file = fs::canonical(fs::path(kCommonLicences) / licence, error);
        std::ifstream in(file, std::ios::binary);
        // The path is recorded only after the file has opened. A licence whose text is absent from
        // this system is left out without an error.
        if (error || !in || !included.insert(file).second) {
            continue;
        }
        text << "\n\n"
             << rule << "\n"
             << kCommonLicences << licence << ", as the copyright files above refer to it\n"
             << rule << "\n\n"
             << std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text.str();
}

}  // namespace disctool
