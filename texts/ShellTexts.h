#pragma once

#include <string_view>

namespace texts {

// What the user is told where the system's shell says nothing itself (Linux) of a document it
// cannot open or print. Line breaks as in UiTexts (LF, CR); "%s" is the file's path.
inline constexpr std::u16string_view txtNoProgramForFile =
    u"Datoteku “%s” nije moguće otvoriti.\n\r"
    u"Na ovom računalu nema programa za ovu vrstu datoteka.";
inline constexpr std::u16string_view txtNoPrinter =
    u"Datoteku “%s” nije moguće isprintati.\n\r"
    u"Na ovom računalu nije postavljen nijedan pisač.";

}  // namespace texts
