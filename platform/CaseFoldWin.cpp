#include <unicode/uchar.h>

#include "platform/DiscFileSystem.h"
#include "platform/Utf8.h"
#include "platform/WideText.h"

namespace platform {

// Names are in the system code page here: each character is folded as Unicode folds it, and the
// key is its UTF-8 form (keys are only compared with each other).
std::string FoldCase(std::string_view name) {
    const std::wstring wide = detail::WideFromCodePage(name);
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = U'\uFFFD';
        }
        detail::AppendUtf8(
            out, static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
    }
    return out;
}

}  // namespace platform
