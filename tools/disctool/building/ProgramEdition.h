// Which edition's data a program file was built with, as far as disctool build must know: a
// program built with the placeholder data must not go onto a disc unnoticed.
#pragma once

#include <filesystem>

namespace disctool {

// Whether the program file carries the marker that a build with the edition's placeholders
// embeds. Throws std::runtime_error when the file cannot be read.
bool CarriesEditionPlaceholders(const std::filesystem::path& program);

}  // namespace disctool
