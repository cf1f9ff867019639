// The "*" and "?" patterns of folder listings, over already case-folded text of either system.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::detail {

// Whether all of `name` matches all of `pattern`: "?" takes one character, "*" any run of them.
// Iterative, with backtracking to the last "*", so that no pattern takes more than
// name × pattern steps.
template <class Char>
bool MatchesWildcard(std::basic_string_view<Char> name, std::basic_string_view<Char> pattern) {
    constexpr auto kNone = std::basic_string_view<Char>::npos;
    std::size_t n = 0, p = 0, starPattern = kNone, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == Char('?') || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == Char('*')) {
            starPattern = p++;
            starName = n;
        } else if (starPattern != kNone) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*')) {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace platform::detail
