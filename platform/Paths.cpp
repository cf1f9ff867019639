/*
 * Lets the program name files by backslash paths on a POSIX system. Paths get forward slashes and,
 * where an entry exists under another letter case, that entry's spelling before the file calls see
 * them. Name patterns are compared as case-folded code points. File queries and changes report
 * failure as false or a shorter list, whereas an undeterminable current directory throws.
 */
#include "platform/Paths.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/DiscFileSystem.h"
#include "platform/Error.h"
#include "platform/Utf8.h"
#include "platform/Wildcard.h"

namespace platform {
namespace fs = std::filesystem;

std::string ProgramPath(const fs::path& native) {
    std::string text = native.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

fs::path NativePath(std::string_view programPath) {
    std::string text(programPath);
    std::replace(text.begin(), text.end(), '\\', '/');
    return fs::path(text);
}

std::string CurrentDirPath() {
    std::error_code error;
    const fs::path directory = fs::current_path(error);
    if (error) {
        throw Error("The current directory cannot be determined: " + error.message());
    }
    return CurrentDirPathOf(directory);
}

namespace {

// The native path of a program-form path, its letter case resolved when it exists in another.
fs::path Existing(std::string_view programPath) {
    const fs::path native = NativePath(programPath);
    // With no match the path stays as spelled, and the caller's own file call then reports the
    // failure.
    return ResolveLetterCase(native).value_or(native);
}

// Code points of a folded name; a byte that is no UTF-8 stands for itself.
std::u32string FoldedCodePoints(std::string_view name) {
    const std::string folded = FoldCase(name);
    const auto* bytes = reinterpret_cast<const uint8_t*>(folded.data());
    std::u32string out;
    size_t i = 0;
    while (i < folded.size()) {
        const detail::Utf8Step step = detail::DecodeUtf8Step(bytes + i, folded.size() - i);
        if (step.kind == detail::Utf8Step::Kind::CodePoint) {
            out.push_back(step.codePoint);
            i += static_cast<size_t>(step.length);
        } else {
            // Byte 0xFF becomes 0x1100FF, past the last code point 0x10FFFF, so it equals only the
            // same stray byte.
            out.push_back(0x110000 + bytes[i]);  // outside Unicode: never equal to a letter
            ++i;
        }
    }
    return out;
}

}  // namespace

bool FileExists(std::string_view programPath) {
    std::error_code error;
    return fs::is_regular_file(Existing(programPath), error);
}

bool FolderExists(std::string_view programPath) {
    std::error_code error;
    return fs::is_directory(Existing(programPath), error);
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    return detail::MatchesWildcard<char32_t>(FoldedCodePoints(name), FoldedCodePoints(pattern));
}

std::vector<std::string> ListDirectory(std::string_view programDir, std::string_view pattern) {
    std::vector<std::string> names;
    const std::u32string wanted = FoldedCodePoints(pattern);
    std::error_code error;
    // A folder that cannot be opened gives an empty list; an error midway ends the walk and keeps
    // the names found so far.
    for (fs::directory_iterator it(Existing(programDir), error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (detail::MatchesWildcard<char32_t>(FoldedCodePoints(name), wanted)) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool RenameFile(std::string_view fromProgramPath, std::string_view toProgramPath) {
    const fs::path from = Existing(fromProgramPath);
    const fs::path to = NativePath(toProgramPath);
    // Changing only the letter case of a name is refused too: for "a.txt" to "A.txt" the lookup
    // finds the source itself.
    if (ResolveLetterCase(to)) {
        return false;  // the target exists, perhaps in another letter case
    }
    // The kernel checks and renames in one step, so a target created since the lookup above is not
    // overwritten.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two codes say the flag or the call is not supported; others, such as EEXIST, are
    // final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without RENAME_NOREPLACE: link() never replaces either.
    if (link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    // The old name is dropped only once the new one exists, so the file is never without a name.
    unlink(from.c_str());
    return true;
}

bool DeleteFile(std::string_view programPath) {
    return unlink(Existing(programPath).c_str()) == 0;
}

}  // namespace platform
