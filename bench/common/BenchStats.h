// Figures of the benchmarks' repeated rounds.
#pragma once

#include <vector>

namespace bench {

// The middle value; of an even count, the mean of the two middle ones. At least one value.
double Median(std::vector<double> values);

}  // namespace bench
