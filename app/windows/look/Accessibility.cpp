/*
 * Shapes what Qt's accessibility layer reports: a factory gives three window classes the window
 * role, and two helpers name single controls and pictures.
 */
#include "app/windows/look/Accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace app::windows {
namespace {

QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const bool ours = className == QLatin1String("app::windows::TfrmMain") ||
                      className == QLatin1String("app::windows::TfrmError") ||
                      className == QLatin1String("app::windows::TfrmStatusDialog");
    if (widget != nullptr && ours && widget->isWindow()) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // Null lets Qt go on to its other factories, so everything else, including these classes
    // embedded as children, keeps its usual interface.
    return nullptr;
}

}  // namespace

void ShowWindowsAsWindows() {
    static const bool installed = [] {
        QAccessible::installFactory(&WindowInterface);
        return true;
    }();
    (void)installed;
}

void NameByLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    // The text is copied now, so set the label first; a later change needs another call.
    control->setAccessibleName(label->text());
}

void DescribePicture(QLabel* picture, const QString& alternative) {
    picture->setAccessibleName(alternative);
    picture->setAccessibleDescription(alternative);
}

}  // namespace app::windows
