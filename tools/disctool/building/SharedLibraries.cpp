/*
 * Imitates the dynamic loader's search to find the files behind the library names in ELF files.
 * The system folders come from the loader's configuration followed by fixed defaults, and their
 * order matters because the first folder holding a library wins. From the given files the search
 * works outward through a queue, adding each library found so that its own needs are looked up in
 * turn.
 */
#include "tools/disctool/building/SharedLibraries.h"

#include <glob.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <set>
#include <system_error>

#include "tools/disctool/building/ElfImage.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

void ReadLdSoConf(const fs::path& file, std::vector<fs::path>& folders, int depth) {
    std::ifstream in(file);
    // An unreadable file adds nothing. The depth limit ends the recursion when configuration files
    // include each other.
    if (!in || depth > 8) {
        return;
    }
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            continue;
        }
        line = line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
        if (line.rfind("include", 0) == 0 && line.size() > 7 &&
            (line[7] == ' ' || line[7] == '\t')) {
            // Trailing blanks are already cut off, so something other than a blank is sure to
            // follow the keyword and the pattern is not empty.
            std::string pattern = line.substr(line.find_first_not_of(" \t", 7));
            if (pattern.front() != '/') {
                pattern = (file.parent_path() / pattern).string();
            }
            // glob returns nonzero when nothing matches, which counts as no further files. Its
            // result is released in either case.
            glob_t matches{};
            if (glob(pattern.c_str(), 0, nullptr, &matches) == 0) {
                for (size_t i = 0; i < matches.gl_pathc; ++i) {
                    ReadLdSoConf(matches.gl_pathv[i], folders, depth + 1);
                }
            }
            globfree(&matches);
        } else if (line.front() == '/') {
            folders.emplace_back(line);
        }
    }
}

// $ORIGIN (or ${ORIGIN}) stands for the folder of the object that names the path.
fs::path WithOrigin(std::string entry, const fs::path& object) {
    const std::string origin = object.parent_path().string();
    for (const std::string token : {"${ORIGIN}", "$ORIGIN"}) {
        for (size_t at = entry.find(token); at != std::string::npos; at = entry.find(token, at)) {
            entry.replace(at, token.size(), origin);
            // Continues behind the inserted text, so a folder whose own name contains the token
            // cannot make the loop endless.
            at += origin.size();
        }
    }
    return entry;
}

}  // namespace

std::vector<fs::path> SystemLibraryFolders() {
    std::vector<fs::path> folders;
    ReadLdSoConf("/etc/ld.so.conf", folders, 0);
    for (const char* folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64",
                               "/usr/lib64", "/lib", "/usr/lib"}) {
        folders.emplace_back(folder);
    }
    return folders;
}

LibraryClosure FollowLibraries(const std::vector<fs::path>& files,
                               const std::vector<fs::path>& folders) {
    LibraryClosure closure;
    std::deque<fs::path> pending(files.begin(), files.end());
    std::set<std::string> interpreterNames;
    bool first = true;
    while (!pending.empty()) {
        const fs::path object = pending.front();
        pending.pop_front();
        const ElfDependencies dependencies = ReadElfDependencies(object);
        // Only the first file decides the loader. Its name is remembered because libraries may
        // list the loader among their needs, and it must not be collected as a library.
        if (first) {
            closure.interpreter = dependencies.interpreter;
            interpreterNames.insert(fs::path(dependencies.interpreter).filename().string());
            first = false;
        }
        for (const std::string& name : dependencies.needed) {
            // The names already collected also mark what has been visited, so libraries that need
            // each other do not loop. The first object to need a name settles which file it stands
            // for.
            if (closure.libraries.contains(name) || interpreterNames.contains(name)) {
                continue;
            }
            std::vector<fs::path> candidates;
            // A name with a slash is a path and is used directly, without a search.
            if (name.find('/') != std::string::npos) {
                candidates.push_back(name);
            } else {
                for (const std::string& entry : dependencies.searchPath) {
                    candidates.push_back(WithOrigin(entry, object) / name);
                }
                for (const fs::path& folder : folders) {
                    candidates.push_back(folder / name);
                }
            }
            std::error_code error;
            // The error code only keeps the test from throwing; a candidate that cannot be
            // examined is passed over like a missing one.
            auto found = std::find_if(candidates.begin(), candidates.end(), [&](const fs::path& c) {
                return fs::is_regular_file(c, error);
            });
            if (found == candidates.end()) {
                throw MissingLibrary(name, object);
            }
            closure.libraries.emplace(name, *found);
            pending.push_back(*found);
        }
    }
    return closure;
}

}  // namespace disctool
