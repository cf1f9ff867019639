// The disc as an ISO 9660 image with Joliet and Rock Ridge names, made and read back with
// xorriso.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace disctool {

// The most bytes of a volume label that the image's volume ID takes.
inline constexpr size_t kImageLabelBytes = 32;

// Writes the image of the folder `tree` to `image` (which must not exist), with the volume
// label `label`. Messages of the tool go to `log`. Throws std::runtime_error.
void WriteIsoImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                   const std::string& label, const std::filesystem::path& log);

// Extracts the whole image into the existing, empty folder `target`, and gives its owner the
// right to write and remove what came out (Rock Ridge keeps a disc's read-only modes).
void ExtractIsoImage(const std::filesystem::path& image, const std::filesystem::path& target,
                     const std::filesystem::path& log);

}  // namespace disctool
