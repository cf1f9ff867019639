/*
 * Sets up a search session over a disc folder and converts text for output in the system code
 * page.
 */
#include "tools/disctool/SearchSession.h"

#include "platform/CodePage.h"

namespace disctool {

SearchSession::SearchSession(const std::filesystem::path& discRoot)
    : disc_(discRoot),
      channel_(std::make_shared<platform::NullSink>()),
      data_(disc_, channel_, *this) {}

std::string OutputText(std::u16string_view text) {
    std::u16string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        lines += text[i];
        // "a\n\rb" becomes "a\nb"; a CR without an LF before it is kept.
        if (text[i] == u'\n' && i + 1 < text.size() && text[i + 1] == u'\r') {
            ++i;  // the CR of the pair
        }
    }
    return platform::ToSystemCodePage(lines);
}

}  // namespace disctool
