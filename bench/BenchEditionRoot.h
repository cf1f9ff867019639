#pragma once

#include <cstdlib>
#include <filesystem>

namespace bench {

// The full-size edition the benchmarks read: $AUTORUN_BENCH_EDITION, else the folder that
// scripts/make-bench-edition.sh writes by default (bench-edition beside the repository).
inline std::filesystem::path BenchEditionRoot() {
    const char* root = std::getenv("AUTORUN_BENCH_EDITION");
    if (root != nullptr && *root != '\0') {
        return root;
    }
    return AUTORUN_DEFAULT_BENCH_EDITION;
}

}  // namespace bench
