/*
 * Sorts its own copy of the values, so the caller's order stays unchanged.
 */
#include "BenchStats.h"

#include <algorithm>

namespace bench {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
