#include "platform/CodePage.h"

namespace platform {

// ASCII is the same in every code page that a system here has: it needs no conversion.
void AppendInSystemCodePage(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (c >= 0x80) {
            out += ToSystemCodePage(text);
            return;
        }
    }
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c));
    }
}

}  // namespace platform
