/*
 * Searches a program file for the placeholder marker in chunks of 1 MiB, so the file's size does
 * not matter for memory. The tail of each chunk is carried to the front of the next.
 */
#include "tools/disctool/building/ProgramEdition.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "texts/Edition.h"

namespace disctool {

bool CarriesEditionPlaceholders(const std::filesystem::path& program) {
    const std::string_view marker = texts::kPlaceholderMarker;
    std::ifstream file(program, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read the program " + program.string());
    }
    // Chunks that overlap by the marker's length less one, so that no occurrence is cut.
    std::vector<char> buffer(size_t{1} << 20);
    const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    size_t kept = 0;
    while (file) {
        file.read(buffer.data() + kept, static_cast<std::streamsize>(buffer.size() - kept));
        // The last read usually comes up short and ends the loop, but what it did deliver is still
        // searched here.
        const size_t filled = kept + static_cast<size_t>(file.gcount());
        const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(filled);
        if (std::search(buffer.begin(), end, searcher) != end) {
            return true;
        }
        // With a marker of 5 bytes, 4 are kept: enough to complete a marker cut by the boundary,
        // too few to hold a whole one.
        kept = std::min(filled, marker.size() - 1);
        std::copy(end - static_cast<std::ptrdiff_t>(kept), end, buffer.begin());
    }
    // Reaching the end sets eof and fail but not bad, so this tells a read error from a finished
    // search.
    if (file.bad()) {
        throw std::runtime_error("cannot read the program " + program.string());
    }
    return false;
}

}  // namespace disctool
