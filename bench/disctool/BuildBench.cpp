// `disctool build` of the full-size edition against the sum of its steps run by hand in the
// same run: cp -r of the tree, zip of the PDFs, disctool index and stopwords, disctool seal,
// disctool verify. The content folder is made from the edition first (its pages and
// documents; one PDF per page, taken from its archive; its stop words as a list). Each side
// runs once to warm the cache, then the rounds alternate; the medians are compared.
//
//   disctool_build_bench [--edition=DIR] [--temp=DIR] [--rounds=N]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDisc.h"
#include "BenchEditionRoot.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::RunProgram;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Content {
    fs::path source;    // the content folder
    fs::path barePdfs;  // the PDFs under their bare numbers, for zip
    std::vector<std::string> bareNames;
};

Content MakeContent(const fs::path& edition, const fs::path& temp) {
    Content content{temp / "content", temp / "bare", {}};
    content.bareNames = bench::MakeContentFolder(edition, content.source, content.barePdfs);
    std::ofstream(temp / "empty.txt").close();
    return content;
}

// The steps by hand; returns the seconds of each.
std::map<std::string, double> StepsByHand(const Content& content, const fs::path& temp) {
    const fs::path disc = temp / "by-hand";
    const fs::path scratch = temp / "scratch";
    fs::remove_all(disc);
    fs::remove_all(scratch);
    fs::create_directories(disc);
    fs::create_directories(scratch);
    std::map<std::string, double> seconds;

    auto at = Clock::now();
    RunProgram({"cp", "-r", (content.source / "Docs").string(),
                (content.source / "Lumora").string(), disc.string()});
    seconds["copy"] = Seconds(at);

    at = Clock::now();
    std::vector<std::string> zip = {"zip", "-q", "-D", (disc / "Lumora" / "data.zip").string()};
    zip.insert(zip.end(), content.bareNames.begin(), content.bareNames.end());
    RunProgram(zip, content.barePdfs);
    seconds["zip"] = Seconds(at);

    at = Clock::now();
    RunProgram({DISCTOOL_BINARY, "index", disc.string()});
    RunProgram(
        {DISCTOOL_BINARY, "stopwords", (content.source / "stopwords.txt").string(), disc.string()});
    RunProgram({DISCTOOL_BINARY, "stopwords", (temp / "empty.txt").string(), scratch.string()});
    fs::rename(scratch / "rvs.od", disc / "rvut.od");
    seconds["index"] = Seconds(at);

    at = Clock::now();
    RunProgram({DISCTOOL_BINARY, "seal", disc.string()});
    seconds["seal"] = Seconds(at);

    at = Clock::now();
    RunProgram({DISCTOOL_BINARY, "verify", disc.string()});
    seconds["verify"] = Seconds(at);
    return seconds;
}

double Build(const Content& content, const fs::path& temp) {
    const fs::path disc = temp / "built";
    fs::remove_all(disc);
    const auto at = Clock::now();
    RunProgram({DISCTOOL_BINARY, "build", content.source.string(), disc.string(), "--program", ""});
    return Seconds(at);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            return argv[i] + prefix.size();
        }
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const fs::path edition = Option(argc, argv, "edition", bench::BenchEditionRoot().string());
        const char* tmp = std::getenv("TMPDIR");
        const fs::path tempBase = Option(argc, argv, "temp", tmp != nullptr ? tmp : "/tmp");
        const int rounds = std::max(1, std::stoi(Option(argc, argv, "rounds", "3")));
        if (!fs::exists(edition / "rv.od")) {
            std::fprintf(stderr, "no edition in %s (scripts/make-bench-edition.sh makes one)\n",
                         edition.c_str());
            return 1;
        }
        std::string pattern = (tempBase / "disctool-build-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder in " + tempBase.string());
        }
        const fs::path temp = pattern;
        const Content content = MakeContent(edition, temp);
        std::printf("content folder: %zu pages and PDFs\n", content.bareNames.size());

        StepsByHand(content, temp);  // warm-up of both sides
        Build(content, temp);
        std::map<std::string, std::vector<double>> steps;
        std::vector<double> sums;
        std::vector<double> builds;
        for (int round = 0; round < rounds; ++round) {
            double sum = 0;
            for (const auto& [name, seconds] : StepsByHand(content, temp)) {
                steps[name].push_back(seconds);
                sum += seconds;
            }
            sums.push_back(sum);
            builds.push_back(Build(content, temp));
        }
        for (const auto& [name, seconds] : steps) {
            std::printf("  by hand: %-8s %7.3f s (median of %d)\n", name.c_str(), Median(seconds),
                        rounds);
        }
        const double sum = Median(sums);
        const double build = Median(builds);
        std::printf("steps by hand, summed: %7.3f s\n", sum);
        std::printf("disctool build:        %7.3f s\n", build);
        std::printf("ratio build / sum of steps: %.3f (goal: at most 1.1)\n", build / sum);
        fs::remove_all(temp);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
