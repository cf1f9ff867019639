// The names a disc can hold soundly. The program looks names up without regard to letter case
// and splits its paths at backslashes; an ISO image carries its names a second time as Joliet
// names (UCS-2, at most 64 characters), which is what a Windows reader sees.
#pragma once

#include <string>
#include <string_view>

namespace disctool {

// The longest Joliet name, in UTF-16 code units, that the image writer keeps whole.
inline constexpr size_t kJolietNameLimit = 64;

// Why the name cannot stand on the disc, in plain words; empty when it can. With `joliet`, the
// limits of the image's Joliet names apply too.
std::string NameFault(std::string_view name, bool joliet);

// The path as a report shows it: bytes that are not UTF-8, control characters and the
// backslash escaped (\xNN, \\), so that every name is visible and stays on its line.
std::string ShownPath(std::string_view path);

}  // namespace disctool
