#include "tools/disctool/building/PackageNotices.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "tools/disctool/io/ExternalCommand.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened gives an empty list and no error, so callers that need to tell the
// two apart must check the command that wrote it.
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
    std::vector<std::string> names = {file.string()};
    std::error_code error;
    // The error code keeps a missing file or a broken link from throwing; the names then come from
    // the path as given.
    const fs::path real = fs::canonical(file, error);
    if (!error && real != file) {
        names.push_back(real.string());
    }
    // The count is taken before the loop because the loop appends to the same list: n covers the
    // one or two real names, and the variants added here get no variants of their own.
    for (size_t i = 0, n = names.size(); i < n; ++i) {
        const std::string& name = names[i];
        // "/usr/lib/x.so" gives "/lib/x.so", since substr(4) keeps the second slash, and
        // "/lib/x.so" gives "/usr/lib/x.so". The new string is complete before push_back may move
        // the list, so `name` is still valid when it is read; it must not be used after this line.
        names.push_back(name.rfind("/usr/", 0) == 0 ? name.substr(4) : "/usr" + name);
    }
    return names;
}

// The closing slash matters: CommonLicencesNamed takes a licence's name to start right after this
// text, and SectionsText prints the name straight behind it.
constexpr const char* kCommonLicences = "/usr/share/common-licenses/";

// The names of the texts in /usr/share/common-licenses that a copyright file refers to.
std::set<std::string> CommonLicencesNamed(const std::string& copyright) {
    std::set<std::string> names;
    const std::string folder = kCommonLicences;
    // Finds each mention of the folder in turn; going on from at + 1 is enough, as a later mention
    // cannot start at the same place.
    for (size_t at = copyright.find(folder); at != std::string::npos;
         at = copyright.find(folder, at + 1)) {
        size_t end = at + folder.size();
        while (end < copyright.size() &&
               (std::isalnum(static_cast<unsigned char>(copyright[end])) || copyright[end] == '-' ||
                copyright[end] == '.' || copyright[end] == '_')) {
            ++end;
        }
        std::string name = copyright.substr(at + folder.size(), end - at - folder.size());
        // A full stop may belong to the name or follow it, so it is accepted above and stripped
        // only at the end: "LGPL-2.1." becomes "LGPL-2.1".
        while (!name.empty() && name.back() == '.') {
            name.pop_back();  // the end of a sentence
        }
        // Nothing is left when the text mentions the folder itself without a file in it.
        if (!name.empty()) {
            names.insert(name);
        }
    }
    return names;
}

// "libc6:amd64" gives "libc6". Without a colon find returns npos, and substr then keeps the whole
// name.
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
        // The search is for colon, space and slash together, because the architecture has a colon
        // too: in "libc6:amd64: /lib/x.so" the match is at 11, after "libc6:amd64".
        const size_t colon = line.find(": /");
        // Diversion lines can also hold a colon before a path, and without this test their wording
        // would be taken for a package name.
        if (colon == std::string::npos || line.rfind("diversion ", 0) == 0) {
            continue;
        }
        // "pkg:arch: /path" or "pkg1, pkg2: /path": the first package is taken.
        const std::string packages = line.substr(0, colon);
        // The path starts two characters after the colon. emplace keeps the first owner when dpkg
        // reports a path more than once.
        owners.emplace(line.substr(colon + 2),
                       WithoutArchitecture(packages.substr(0, packages.find(','))));
    }
    return owners;
}

}  // namespace

PackageQueryFolder::PackageQueryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only as an absolute path; unset, empty or relative, it gives way to /tmp.
    std::string pattern =
        std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/disctool-packages-XXXXXX";
    // mkdtemp replaces the six X's in the string's own buffer and creates the folder, so `pattern`
    // has to be writable and holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for the package queries");
    }
    // Set only once the folder exists. If the constructor throws, the destructor does not run, so
    // it never sees an empty path_.
    path_ = pattern;
}

PackageQueryFolder::~PackageQueryFolder() {
    std::error_code error;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor; what could not be removed stays behind.
    fs::remove_all(path_, error);
}

std::vector<PackageNotice> NoticesOfFiles(const std::vector<CopiedFile>& files,
                                          const fs::path& work) {
    // All candidate names of all files go into one dpkg-query call, and the answers are matched to
    // the files afterwards.
    std::vector<std::string> queried;
    for (const CopiedFile& file : files) {
        // The reference is not const so that each name can be moved out of the temporary list,
        // which lives until the loop ends.
        for (std::string& name : RecordedNames(file.source)) {
            queried.push_back(std::move(name));
        }
    }
    const std::map<std::string, std::string> owners = OwnersOf(queried, work);

    std::vector<PackageNotice> notices;
    // Holds positions in `notices` and not pointers, because the list moves its elements as it
    // grows.
    std::map<std::string, size_t> byPackage;
    for (const CopiedFile& file : files) {
        std::string package;
        // The same names in the same order as in the query: the path as found is tried first, then
        // its link target, then the /usr variants. The first one with an owner decides.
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
        // notices.size() is the position the new notice is about to get. For a package seen
        // before, emplace changes nothing and `at` gives the earlier position, so its file joins
        // the existing notice.
        auto [at, added] = byPackage.emplace(package, notices.size());
        if (added) {
            notices.push_back({package, "", "", "", {}, ""});
        }
        notices[at->second].files.push_back(file.name);
    }

    const fs::path log = work / "dpkg-show.log";
    // One line for each package with four fields parted by tabs, in the order in which they are
    // read back below.
    std::vector<std::string> arguments = {
        "dpkg-query", "-W", "-f=${Package}\t${Version}\t${source:Package}\t${source:Version}\n"};
    for (const PackageNotice& notice : notices) {
        arguments.push_back(notice.package);
    }
    // Here a failure is final, unlike in OwnersOf: every name asked for came from dpkg's own
    // answer.
    if (RunExternalCommand(arguments, log) != 0) {
        throw std::runtime_error("dpkg-query cannot show the packages of the program's files:\n" +
                                 LogTail(log));
    }
    for (const std::string& line : LinesOf(log)) {
        std::istringstream fields(line);
        // Declared inside the loop, so a field missing from a short line is empty and not left
        // over from the line before.
        std::string package, version, sourcePackage, sourceVersion;
        std::getline(fields, package, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, sourcePackage, '\t');
        std::getline(fields, sourceVersion, '\t');
        // Lines for packages that were not asked for are passed over. That happens with an empty
        // file list, where dpkg-query -W gets no names and lists every installed package.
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
        // Still empty means that no line of the query filled this notice in.
        if (notice.version.empty()) {
            throw std::runtime_error("dpkg-query does not show the package " + notice.package);
        }
    }
    return notices;
}

PackageNotice RecipeNotice(const fs::path& record) {
    // Reads one file of the record whole. A file that is not there reads as empty, which is how
    // the optional ones are told from those checked below.
    const auto text = [&](const char* name) {
        std::ifstream in(record / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    PackageNotice notice;
    std::istringstream source(text("source"));
    // "qt6-base", a tab and "6.4.2+dfsg-10" give the package and the version; the second getline
    // stops at the line's end, so a closing newline does not get into the version.
    std::getline(source, notice.package, '\t');
    std::getline(source, notice.version);
    notice.copyright = text("copyright");
    if (notice.package.empty() || notice.version.empty() || notice.copyright.empty()) {
        throw std::runtime_error("the toolchain's record " + record.string() +
                                 " lacks its source package, version or copyright file");
    }
    // Copied before the `package` file is looked at, so that a binary package's name and version
    // replace only `package` and `version` while the source fields keep what `source` said.
    notice.sourcePackage = notice.package;
    notice.sourceVersion = notice.version;
    // Files taken from a binary package (the build's records of MinGW-w64's libraries) name it.
    if (const std::string package = text("package"); !package.empty()) {
        std::istringstream fields(package);
        std::getline(fields, notice.package, '\t');
        std::getline(fields, notice.version);
        if (notice.package.empty() || notice.version.empty()) {
            throw std::runtime_error("the record " + record.string() +
                                     " names no package and version");
        }
    }
    // Both may be absent and are then empty; SectionsText leaves out the part on third-party code
    // when `bundled` is empty.
    notice.bundled = text("bundled");
    notice.configure = text("configure");
    return notice;
}

namespace {

// The packages' sections, group by group under their headings, then the full texts of the
// common licences that their copyright files refer to.
struct NoticeGroup {
    // Empty for a group whose sections follow without a heading.
    std::string heading;
    // Not owned: the list has to outlive the call of SectionsText.
    const std::vector<PackageNotice>* notices;
};

std::string SectionsText(const std::vector<NoticeGroup>& groups) {
    std::ostringstream text;
    const std::string rule(72, '=');
    std::set<std::string> licences;  // the full texts that copyright files refer to
    std::map<std::string, std::string> firstWithCopyright;
    for (const auto& [heading, notices] : groups) {
        // A group without packages prints no heading, so callers can pass all their groups without
        // checking them.
        if (!heading.empty() && !notices->empty()) {
            text << "\n\n" << rule << "\n" << heading << "\n" << rule;
        }
        for (const PackageNotice& notice : *notices) {
            text << "\n\n"
                 << rule << "\n"
                 << notice.package << " " << notice.version << " (source package "
                 << notice.sourcePackage << " " << notice.sourceVersion << ")\n"
                 << rule << "\n";
            for (const std::string& file : notice.files) {
                text << "  " << file << "\n";
            }
            // Only the first package with a given text prints it; the later ones name that
            // package. Their licences need no second search, as the same text refers to the same
            // ones.
            const auto [same, first] = firstWithCopyright.emplace(notice.copyright, notice.package);
            if (first) {
                text << "\n" << notice.copyright;
                for (const std::string& licence : CommonLicencesNamed(notice.copyright)) {
                    licences.insert(licence);
                }
            } else {
                text << "\nIts copyright file is the same as that of " << same->second
                     << " above.\n";
            }
            if (!notice.bundled.empty()) {
                text << "\nThe third-party code of " << notice.package
                     << " that this build compiled (from its qt_attribution.json\nfiles), each "
                        "under its licence as the copyright file above states it:\n\n"
                     << notice.bundled;
            }
        }
    }
    // A Debian system keeps these texts in one place; the user's machine may not have them.
    std::set<fs::path> included;  // GPL and LGPL are links to a version's text
    // The set gives the names in sorted order and once each. If GPL leads to GPL-3 and both are
    // named, GPL comes first and prints the text under its own name; GPL-3 then resolves to the
    // same path and is skipped.
    for (const std::string& licence : licences) {
        std::error_code error;
        const fs::path file = fs::canonical(fs::path(kCommonLicences) / licence, error);
        std::ifstream in(file, std::ios::binary);
        // The insertion stands last so that only a file that could be opened is marked as
        // included. A name with no readable file is left out without an error.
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

// "6.4.2+dfsg-10" -> "6.4.2": the upstream release of a Debian version.
std::string UpstreamVersion(const std::string& version) {
    // Drops an epoch: "4:5.15.8-2" becomes "5.15.8-2", and the next line cuts it to "5.15.8".
    // Without a colon npos + 1 wraps to 0, which keeps the whole version.
    const std::string upstream = version.substr(version.find(':') + 1);
    return upstream.substr(0, upstream.find_first_of("+-~"));
}

// How a program with Qt linked in is built again against another Qt: the recipe of its static
// libraries, the records that name Qt's modules, and the commands from the program's source.
struct Relinking {
    const char* recipe;
    // Put into the sentence "the modules and plugins named under ... below", so it has to match
    // package names that head sections in the notices.
    const char* modules;
    const char* commands;  // after "With it, on a Debian 12 system:", to the paragraph's end
};

// The commands end with an empty line, since the next paragraph of the notices follows them
// directly.
constexpr Relinking kLinuxRelinking = {
    "scripts/linux-toolchain.sh", "qt6-base and qt6-wayland",
    "    bash scripts/linux-toolchain.sh    # the static libraries, from Debian's sources\n"
    "    # build your Qt statically, configured as above, into a folder QT that also\n"
    "    # holds the recipe's other libraries (or change the recipe's Qt), then:\n"
    "    cmake --preset release -DAUTORUN_LEAN_PREFIX=QT\n"
    "    cmake --build --preset release\n\n"
    "and put build/release/bin/autorun_hr in place of the program (autorun_hr.bin) in a\n"
    "copy of this folder (or make the disc afresh with disctool build).\n\n"};

// Differs from the Linux one in the recipe, the preset and the prefix variable, and in naming
// qt6-base alone as the place of Qt's modules.
constexpr Relinking kWindowsRelinking = {
    "scripts/windows-toolchain.sh", "qt6-base",
    "    bash scripts/windows-toolchain.sh  # the static libraries, cross-built from\n"
    "                                       # Debian's sources with MinGW-w64\n"
    "    # build your Qt statically for Windows, configured as above, into a folder QT\n"
    "    # that also holds the recipe's other libraries (or change the recipe's Qt), then:\n"
    "    cmake --preset windows -DAUTORUN_WINDOWS_PREFIX=QT\n"
    "    cmake --build --preset windows --target autorun_hr\n\n"
    "and put build/windows/bin/autorun_hr.exe in place of autorun_hr.exe in a copy of\n"
    "this folder (or make the disc afresh with disctool build).\n\n"};

// A statically linked Qt: what the LGPL 3 asks the notices to say of it, and how to relink.
void StaticQtText(std::ostringstream& text, const std::string& programName,
                  const std::vector<PackageNotice>& linked, const Relinking& relinking) {
    // Qt is recognised by the package name in its notice, so a record under another name would
    // leave this whole passage out.
    const auto qt = std::find_if(linked.begin(), linked.end(),
                                 [](const PackageNotice& n) { return n.package == "qt6-base"; });
    if (qt == linked.end()) {
        return;
    }
    // The sentence names the upstream release, while the apt-get line further down needs the full
    // Debian version to find the very source that was built.
    text << "Qt. " << programName << " contains Qt " << UpstreamVersion(qt->version)
         << ", linked statically: the modules and plugins named\n"
         << "under " << relinking.modules << " below. Qt is Copyright (C) The Qt Company Ltd. and\n"
         << "other contributors, and is used here under the GNU Lesser General Public License\n"
         << "version 3 (LGPL 3; Qt is also available under the GNU GPL version 2 or 3). The\n"
         << "full texts of the LGPL 3 and of the GPL versions 2 and 3 are at the end of this\n"
         << "file. It was built from Debian's source package qt6-base " << qt->version << "\n"
         << "(`apt-get source qt6-base=" << qt->version << "`), Debian's patches applied, by the\n"
         << "recipe " << relinking.recipe << " of " << programName
         << "'s source, configured with:\n\n"
         << qt->configure << "\n"
         << "Relinking against another Qt. The LGPL 3 lets you run " << programName
         << " with a Qt of your\n"
         << "own (its section 4(d)(0)). " << programName
         << "'s own source is under the MIT licence: it is the\n"
         << "source release of the version on this disc (`" << programName
         << " --version` prints it),\n"
         << "which its developers send on request (developers@autorun-hr.org), with the\n"
         << "recipe and the build files that made this folder. With it, on a Debian 12 system:\n\n"
         << relinking.commands;
}

// The opening of the notices: the program's own licence, and what it contains.
void IntroductionText(std::ostringstream& text, const std::string& programName,
                      const std::vector<PackageNotice>& linked, const Relinking& relinking) {
    text << programName << ": the program of this folder and the software it runs on\n"
         << std::string(72, '=') << "\n\n"
         << programName << "'s own code is under the MIT licence: see LICENSE in this folder.\n\n";
    // With nothing linked in, the introduction ends after the program's own licence.
    if (!linked.empty()) {
        text << programName << " is one executable that also contains the libraries listed\n"
             << "below under \"Linked into " << programName
             << "\", linked statically, each under its own\n"
             << "licence (its copyright file below names the holders and the licence of every\n"
             << "part).\n\n";
        StaticQtText(text, programName, linked, relinking);
    }
}

// Ends after its last line without an empty one; a caller that goes on with another paragraph adds
// that itself.
constexpr const char* kSourceText =
    "Source. The source of each package is the Debian source package named with it, at\n"
    "the version named: on a Debian system, `apt-get source NAME=VERSION`; the Debian\n"
    "archive keeps every released version.\n";

}  // namespace

// The launcher of static linking: what it is, what it contains and where its source is.
void LauncherText(std::ostringstream& text, const std::string& programName,
                  const std::string& launcherName, const std::string& loaderName) {
    // Must come after IntroductionText, because it refers to the program's source as described
    // above.
    text << "The launcher. " << launcherName << " in this folder, the file to start by hand, "
         << "runs " << programName << "\n"
         << "through the dynamic loader " << loaderName << " of this folder, as autorun.sh "
         << "does. It is\n"
         << "linked statically, so that it needs no library of the system it starts on, against "
         << "musl's\n"
         << "C library, under the MIT licence (below under \"Linked into " << launcherName
         << "\", with its\n"
         << "copyright file). Its source is part of " << programName << "'s (above), and\n"
         << "`cmake --build --preset release --target autorun_hr_launcher` builds it as\n"
         << "build/release/bin/autorun_hr_launcher.\n\n";
}

std::string NoticesText(const std::string& programName, const std::string& launcherName,
                        const std::string& loaderName, const FolderNotices& notices) {
    std::ostringstream text;
    IntroductionText(text, programName, notices.linked, kLinuxRelinking);
    // The same empty name also changes the wording on what starts the program and drops the
    // launcher's heading further down.
    if (!launcherName.empty()) {
        LauncherText(text, programName, launcherName, loaderName);
    }
    text << "Everything else in this folder was copied unchanged from the packages listed\n"
         << "below under \"Copied into this folder\", each with its files and, as Debian ships\n"
         << "it, its copyright file (the copyright holders and licence of every part). These\n"
         << "notices and LICENSE must stay with the folder whenever it is passed on.\n\n"
         << kSourceText << "\n"
         << "Replacing the libraries. The shared libraries are separate files in lib/;\n"
         << (launcherName.empty() ? "autorun.sh starts"
                                  : "autorun.sh and " + launcherName + " start")
         << " the program through the dynamic loader " << loaderName << "\n"
         << "of this folder, which loads them from there at every start. The LGPL (the C\n"
         << "library and others below) lets you replace them with versions of your own, built\n"
         << "from the source above or from newer releases: copy the disc's files to a folder\n"
         << "of yours, put your build in lib/ under the same file name and start autorun.sh\n"
         << "there.\n"
         << SectionsText(
                {{"Linked into " + programName, &notices.linked},
                 {launcherName.empty() ? "" : "Linked into " + launcherName, &notices.launcher},
                 {"Copied into this folder", &notices.copied}});
    return text.str();
}

// Has no launcher or loader to describe. The text takes one of two forms, chosen by whether
// anything was copied into the folder.
std::string WindowsNoticesText(const std::string& programName, const FolderNotices& notices) {
    std::ostringstream text;
    IntroductionText(text, programName, notices.linked, kWindowsRelinking);
    // No copied packages means that the libraries are inside the executable; how to relink them
    // has then been told by the introduction, so no passage on replacing DLLs is written.
    if (notices.copied.empty()) {
        text << programName << " loads no library but Windows' own. qt.conf keeps Qt from\n"
             << "looking for plugins anywhere but in this folder. licenses/ holds the libraries'\n"
             << "own licence texts. These notices, LICENSE and licenses/ must stay with the\n"
             << "folder whenever it is passed on.\n\n"
             << kSourceText;
    } else {
        text
            << "Everything else in this folder comes from the Debian packages listed below, "
               "each\n"
            << "with its files and, as Debian ships it, its copyright file (the copyright "
               "holders\n"
            << "and licence of every part). A library listed under its source package alone "
               "was\n"
            << "built for Windows with MinGW-w64 from that source package, Debian's patches "
               "applied,\n"
            << "by the recipe scripts/windows-toolchain.sh of the program's source; the others "
               "were\n"
            << "copied unchanged from the Debian packages named. licenses/ holds the libraries' "
               "own\n"
            << "licence texts. These notices, LICENSE and licenses/ must stay with the folder\n"
            << "whenever it is passed on.\n\n"
            << kSourceText << "\n"
            << "Replacing the libraries. The libraries are separate DLL files beside "
            << programName
            << ",\nand Qt's plugins are platforms/qwindows.dll and styles/qwindowsvistastyle.dll;\n"
            << "Windows loads them from this folder at every start. The LGPL (Qt and others "
               "below)\n"
            << "lets you replace them with versions of your own, built from the source above or\n"
            << "from newer releases: copy the disc's files to a folder of yours, put your build\n"
            << "beside " << programName
            << " under the same file name and start it there with the copy's root\n"
               "as the current folder.\n";
    }
    // The headings serve to tell linked packages from copied ones. With nothing linked there is
    // one group, and its sections follow without a heading.
    text << SectionsText(
        {{notices.linked.empty() ? "" : "Linked into " + programName, &notices.linked},
         {notices.linked.empty() ? "" : "Copied into this folder", &notices.copied}});
    return text.str();
}

}  // namespace disctool
