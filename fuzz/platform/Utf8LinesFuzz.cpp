// Any bytes decode into lines without line-end characters or surrogates, and every line goes
// to the system code page and back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Utf8LineReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t characters = 0;
    for (const std::u16string& line : platform::DecodeUtf8Lines(bytes)) {
        for (char16_t c : line) {
            if (c == u'\r' || c == u'\n' || (c >= 0xD800 && c <= 0xDFFF)) {
                std::abort();
            }
        }
        if (platform::FromSystemCodePage(platform::ToSystemCodePage(line)) != line) {
            std::abort();
        }
        characters += line.size();
    }
    if (characters > size) {
        std::abort();  // at most one character per byte
    }
    const std::u16string whole = platform::FromSystemCodePage(bytes);
    if (platform::FromSystemCodePage(platform::ToSystemCodePage(whole)) != whole) {
        std::abort();
    }
    return 0;
}
