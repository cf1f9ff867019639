// The system calls of the verification's link-safe reader (DigestOfPath) over every revelation
// page of the full-size edition, against a reader without link checks in the same run: a stat
// for the folder check, then open, fstat, read to the end, close, and the same MD5. Each runs
// under `strace -f -c` in a child of its own; a run that reads no page gives the fixed cost of
// the process, which is taken off both. Prints the calls per page of each and the difference.
//
//   reader_syscalls [--edition=DIR]
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchEditionRoot.h"
#include "platform/DiscFileSystem.h"
#include "verify/Digest.h"

namespace {

namespace fs = std::filesystem;

// The pages as disc paths (backslashes), in name order.
std::vector<std::string> Pages(const fs::path& edition) {
    std::vector<std::string> pages;
    for (const auto& entry : fs::recursive_directory_iterator(edition / "Lumora" / "HTML")) {
        const fs::path relative = entry.path().lexically_relative(edition);
        // Four parts mean exactly one folder between HTML and the page, as in
        // Lumora/HTML/X/page.html; pages directly in HTML or deeper down are left out.
        if (entry.is_regular_file() && relative.extension() == ".html" &&
            std::distance(relative.begin(), relative.end()) == 4) {
            std::string path = relative.string();
            std::replace(path.begin(), path.end(), '/', '\\');
            pages.push_back(path);
        }
    }
    // Directory iteration has no defined order; sorting gives each reader the same sequence of
    // pages.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Makes the calls of a reader without link checks and returns the digest's length, 16 for MD5, or
// 0 when the path is missing or a folder.
size_t PlainDigest(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return 0;
    }
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // The size from fstat is not used; the call is made so that it counts for this reader as well.
    if (fd < 0 || fstat(fd, &info) != 0) {
        throw std::runtime_error("cannot open " + file.string());
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    // The chunk size is the digest code's own constant, so that the number of reads is not skewed
    // by a different buffer.
    std::vector<unsigned char> chunk(verify::LumoraCrypt::kDigestChunkSize);
    // The end shows only as a read of 0 bytes, so a non-empty page smaller than a chunk usually
    // costs two reads.
    for (ssize_t got; (got = read(fd, chunk.data(), chunk.size())) > 0;) {
        EVP_DigestUpdate(context, chunk.data(), static_cast<size_t>(got));
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, value, &length);
    EVP_MD_CTX_free(context);
    close(fd);
    return length;
}

// The child: digests every page with one reader ("disc", "plain" or "none").
int RunReader(const fs::path& edition, const std::string& reader) {
    // The listing and the disc object are made for every reader, "none" included, so their system
    // calls cancel out when that run is subtracted.
    const std::vector<std::string> pages = Pages(edition);
    const platform::DiscFileSystem disc(edition);
    size_t sum = 0;
    for (const std::string& page : pages) {
        if (reader == "disc") {
            sum += verify::LumoraCrypt::DigestOfPath(disc, page).size();
        } else if (reader == "plain") {
            std::string native = page;
            std::replace(native.begin(), native.end(), '\\', '/');
            sum += PlainDigest(edition / native);
        }
    }
    // Printing the sum uses the digests' results; Traced sends it to /dev/null.
    std::printf("%zu\n", sum);
    return 0;
}

// The calls strace counted, by name, and their total.
std::map<std::string, long> Counts(const fs::path& summary) {
    std::map<std::string, long> counts;
    std::ifstream in(summary);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        // "% time seconds usecs/call calls [errors] syscall"
        if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) {
            // Skips the heading, which starts with "%", and the dashed rules, as neither begins
            // with a number.
            continue;
        }
        // The errors column may be empty, so the name is taken from the end and the calls from the
        // fourth field: "12.50 0.000120 3 40 5 openat" adds 40 to openat. The closing "total" row
        // is stored under that name like a call.
        counts[words.back()] += std::stol(words[3]);
    }
    return counts;
}

// Starts this program again under strace with --reader, which makes it act as the child. The
// quotes keep paths with spaces whole for the shell, and -o keeps the table apart from the child's
// own output.
std::map<std::string, long> Traced(const std::string& self, const fs::path& edition,
                                   const std::string& reader, const fs::path& summary) {
    const std::string command = "strace -f -c -o '" + summary.string() + "' '" + self +
                                "' --edition='" + edition.string() + "' --reader=" + reader +
                                " > /dev/null";
    // strace passes on the exit status of the traced program, so a reader that fails ends up here
    // as well as a missing strace.
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("strace of the " + reader + " reader failed (is strace there?)");
    }
    // Read at once, because the next run writes to the same summary file.
    return Counts(summary);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path edition = bench::BenchEditionRoot();
    std::string reader;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--edition=", 10) == 0) {
            edition = argv[i] + 10;
        } else if (std::strncmp(argv[i], "--reader=", 9) == 0) {
            reader = argv[i] + 9;
        }
    }
    try {
        // The child's role comes first: without this return the traced process would start traces
        // of its own.
        if (!reader.empty()) {
            return RunReader(edition, reader);
        }
        // The link gives the full path of the running program, however it was started.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        // The process id keeps runs at the same time from sharing a summary file.
        const fs::path summary =
            fs::temp_directory_path() / ("reader-syscalls-" + std::to_string(getpid()) + ".txt");
        const auto none = Traced(self, edition, "none", summary);
        const auto plain = Traced(self, edition, "plain", summary);
        const auto disc = Traced(self, edition, "disc", summary);
        fs::remove(summary);
        const double pages = static_cast<double>(Pages(edition).size());

        // The union of the calls seen in either reader, in name order, so that a call made by just
        // one of them still gets a row.
        std::map<std::string, bool> names;
        for (const auto* counts : {&plain, &disc}) {
            for (const auto& [name, count] : *counts) {
                names[name] = true;
            }
        }
        // Takes the fixed cost off and divides by the pages; a call absent from a run counts as 0.
        // With 650 calls, 50 of them in the "none" run, and 100 pages, it gives 6.00.
        const auto perPage = [&](const std::map<std::string, long>& counts,
                                 const std::string& name) {
            const auto at = counts.find(name);
            const auto base = none.find(name);
            const long n =
                (at == counts.end() ? 0 : at->second) - (base == none.end() ? 0 : base->second);
            return static_cast<double>(n) / pages;
        };
        std::printf(
            "system calls per page over %.0f pages (strace -f -c, less a run that reads "
            "none):\n",
            pages);
        std::printf("  %-14s %8s %8s\n", "call", "plain", "disc");
        for (const auto& [name, unused] : names) {
            const double p = perPage(plain, name), d = perPage(disc, name);
            // Calls below 0.005 per page for both readers would show as 0.00 and are left out. The
            // total has its own row after the loop.
            if (name != "total" && (p >= 0.005 || d >= 0.005)) {
                std::printf("  %-14s %8.2f %8.2f\n", name.c_str(), p, d);
            }
        }
        std::printf("  %-14s %8.2f %8.2f\n", "total", perPage(plain, "total"),
                    perPage(disc, "total"));
        // The fixed cost cancels out in this difference: 8.00 calls against 6.00 print +2.00, just
        // within the goal.
        std::printf(
            "link-safe reader: %+.2f calls per page against the reader without link "
            "checks (goal: at most +2)\n",
            perPage(disc, "total") - perPage(plain, "total"));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "reader_syscalls: %s\n", error.what());
        return 1;
    }
}
