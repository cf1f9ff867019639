#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The full-size edition as a content folder for `disctool build`: its pages and documents,
// one PDF per page taken from its archive (Revelations/N.pdf), its stop words as a list. When
// `barePdfs` is given, each PDF is also linked there under its bare number. Returns the numbers.
std::vector<std::string> MakeContentFolder(const std::filesystem::path& edition,
                                           const std::filesystem::path& content,
                                           const std::filesystem::path& barePdfs = {});

// `disctool build` of the edition's content folder (made under `work` unless there) into
// `disc`, with `program` placed on it (none when empty).
void BuildBenchDisc(const std::filesystem::path& edition, const std::filesystem::path& work,
                    const std::filesystem::path& disctool, const std::filesystem::path& disc,
                    const std::filesystem::path& program = {});

// Runs a program to its end (stdout to /dev/null, in `folder` when given); throws unless it
// exits 0.
void RunProgram(const std::vector<std::string>& arguments,
                const std::filesystem::path& folder = {});

}  // namespace bench
