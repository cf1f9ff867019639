/*
 * Makes a uniquely named folder beside a target and removes it on destruction, unless Release has
 * emptied the path.
 */
#include "tools/disctool/building/TemporarySibling.h"

#include <stdlib.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace disctool {
namespace fs = std::filesystem;

TemporarySibling::TemporarySibling(const fs::path& near, const std::string& purpose) {
    const fs::path parent = near.parent_path().empty() ? fs::path(".") : near.parent_path();
    // For `out/disc` and the purpose `new` this gives `out/.disc.new-XXXXXX`; mkdtemp replaces the
    // X's in place, so `pattern` then holds the real name.
    std::string pattern =
        (parent / ("." + near.filename().string() + "." + purpose + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder beside " + near.string() + ": " +
                                 std::error_code(errno, std::generic_category()).message());
    }
    path_ = pattern;
}

TemporarySibling::~TemporarySibling() {
    if (!path_.empty()) {
        std::error_code error;
        fs::remove_all(path_, error);
    }
}

}  // namespace disctool
