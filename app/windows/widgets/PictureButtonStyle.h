#pragma once

#include <QProxyStyle>

namespace app::windows {

// The application's style, changed for the picture buttons only: their contents (picture and
// caption) may use the button up to its frame and a pixel of air on each side, where a style
// keeps more room free (Windows' own look leaves 3 pixels inside the frame, and a 70-pixel
// button of the forms would then have no room for its picture beside "Traženje").
class PictureButtonStyle : public QProxyStyle {
public:
    // Over a style of its own, made by its key (a style's name).
    explicit PictureButtonStyle(const QString& key) : QProxyStyle(key) {}

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
};

}  // namespace app::windows
