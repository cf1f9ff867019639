// The page reader of `disctool index` on arbitrary bytes: the page's text and title, and the
// index words of its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "search/QueryWords.h"
#include "tools/disctool/building/HtmlPage.h"
#include "tools/disctool/building/IndexWords.h"

namespace {

bool IsAsciiWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// A title holds no white space at its ends and single blanks inside.
bool IsCollapsed(const std::u16string& title) {
    if (title.empty() || IsAsciiWhiteSpace(title.front()) || IsAsciiWhiteSpace(title.back())) {
        return false;
    }
    for (size_t i = 0; i < title.size(); ++i) {
        if (IsAsciiWhiteSpace(title[i]) && (title[i] != u' ' || IsAsciiWhiteSpace(title[i + 1]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    disctool::PageText page;
    try {
        page = disctool::ParsePage(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;  // a declared encoding that is unknown, or cannot decode the page
    }
    if (page.title && !IsCollapsed(*page.title)) {
        std::abort();
    }
    disctool::ForEachIndexWord(page.text, [](std::u16string&& word) {
        if (word.size() < search::kMinimumSearchWordLength) {
            std::abort();
        }
    });
    return 0;
}
