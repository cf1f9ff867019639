#pragma once

#include <set>
#include <string>
#include <vector>

namespace persist {
class DMap;
}
namespace platform {
class DiagnosticChannel;
}

namespace tests {

// The full-text search done word by word as plainly as it can be: walk the generic map in key
// order, test every key with find, take the numbers off a copy of each matching value with
// NextRevelationNumber, collect them in a std::set and intersect the sets. The reference that
// the fast search must agree with, and the baseline of the benchmark.
std::set<std::u16string> LiteralFulltextSearch(const persist::DMap& index,
                                               const std::vector<std::u16string>& words,
                                               platform::DiagnosticChannel& channel);

}  // namespace tests
