/*
 * Widens the contents area that the base style reports for a PictureButton; other elements and
 * widgets get the base style's answer unchanged.
 */
#include "app/windows/widgets/PictureButtonStyle.h"

#include <QStyleOption>
#include <algorithm>

#include "app/windows/widgets/PictureButton.h"

namespace app::windows {

QRect PictureButtonStyle::subElementRect(SubElement element, const QStyleOption* option,
                                         const QWidget* widget) const {
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element != SE_PushButtonContents || option == nullptr ||
        qobject_cast<const PictureButton*>(widget) == nullptr) {
        return rect;
    }
    // Never less room than the style gives.
    const int inset = baseStyle()->pixelMetric(PM_DefaultFrameWidth, option, widget) + 1;
    // With a frame width of 2 the inset is 3: a 70-pixel button starting at 0 gets contents from
    // at most 3 to at least 66.
    rect.setLeft(std::min(rect.left(), option->rect.left() + inset));
    rect.setRight(std::max(rect.right(), option->rect.right() - inset));
    return rect;
}

}  // namespace app::windows
