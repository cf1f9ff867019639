#include "app/windows/look/QtText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "platform/CodePage.h"
#include "texts/LineBreaks.h"

namespace app::windows {

QString LabelText(std::u16string_view text) {
    return ToQString(texts::WithLineBreaks(text));
}

QString CodePageText(std::u16string_view text) {
    // Through the code page and back: what it lacks is lost, as the 8-bit caption loses it.
    return ToQString(platform::FromSystemCodePage(platform::ToSystemCodePage(text)));
}

namespace {

bool IsBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::u16string Isolated(std::u16string_view text) {
    if (std::none_of(text.begin(), text.end(), IsBidiControl)) {
        return std::u16string(text);
    }
    constexpr char16_t kFirstStrongIsolate = 0x2068, kPopIsolate = 0x2069;
    // Every isolate the text opens is closed before ours, and a close without its opening is
    // dropped: it would end ours early. Closing an isolate also ends the embeddings and
    // overrides opened inside it.
    std::u16string isolated(1, kFirstStrongIsolate);
    int open = 0;
    for (const char16_t c : text) {
        if (c >= 0x2066 && c <= 0x2068) {
            ++open;
        } else if (c == kPopIsolate) {
            if (open == 0) {
                continue;
            }
            --open;
        }
        isolated += c;
    }
    isolated.append(static_cast<size_t>(open) + 1, kPopIsolate);
    return isolated;
}

void ShowLabelsAsPlainText(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
}

QString MenuCaption(const QString& text, const QFontMetrics& metrics, int widest) {
    QString caption = text;
    for (QChar& c : caption) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char(' ');
        }
    }
    caption = metrics.elidedText(caption, Qt::ElideRight, widest);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

}  // namespace app::windows
