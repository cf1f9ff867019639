#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "BenchEditionRoot.h"
#include "platform/CodePage.h"

namespace search::bench {

// The full-size edition the benchmarks read: AUTORUN_BENCH_EDITION, or the usual place.
inline std::filesystem::path EditionRoot() {
    return ::bench::BenchEditionRoot();
}

// bench/queries.txt: one "name TAB query" a line, UTF-8.
inline std::map<std::string, std::u16string> EditionQueries() {
    std::map<std::string, std::u16string> queries;
    std::ifstream in(EditionRoot() / "bench" / "queries.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            queries[line.substr(0, tab)] = platform::FromSystemCodePage(line.substr(tab + 1));
        }
    }
    return queries;
}

// A string value of bench/edition_stats.json, found by its key.
inline std::u16string EditionStat(const std::string& key) {
    std::ifstream in(EditionRoot() / "bench" / "edition_stats.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string quoted = "\"" + key + "\": \"";
    const size_t at = text.find(quoted);
    if (at == std::string::npos) {
        return u"";
    }
    const size_t start = at + quoted.size();
    return platform::FromSystemCodePage(text.substr(start, text.find('"', start) - start));
}

}  // namespace search::bench
