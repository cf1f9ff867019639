/*
 * A left button released over the label, a plain Enter and the press action of a screen reader all
 * end in the same signal, clicked(), so a window needs one connection for the three. The first
 * label built installs the factory through which Qt gets the accessible interface; that interface
 * keeps no state and reads the label through widget().
 */
#include "app/windows/widgets/LinkLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace app::windows {
namespace {

// What a screen reader sees of the link label: a link, named by its text, that can be pressed.
class AccessibleLinkLabel : public QAccessibleWidget {
public:
    explicit AccessibleLinkLabel(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override {
        // A name set with setAccessibleName goes first; the label's own text stands in only while
        // that name is empty.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const LinkLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<LinkLabel*>(widget())->clicked();
        }
    }
};

QAccessibleInterface* LinkLabelInterface(const QString& className, QObject* object) {
    auto* label = qobject_cast<LinkLabel*>(object);
    // Qt asks the factory by class name, going up the base classes, so a class derived from
    // LinkLabel still gets this interface when its turn comes to LinkLabel's name.
    if (label != nullptr && className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new AccessibleLinkLabel(label);
    }
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&LinkLabelInterface);
        return true;
    }();
    (void)installed;
    setCursor(Qt::PointingHandCursor);
    // The keyboard reaches it as it reaches a button; a click opens it without taking the focus.
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The label gets the release even when the mouse was dragged off it, so leaving it before
    // letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // A held Enter counts once: its repeats are accepted but emit nothing.
        if (!event->isAutoRepeat()) {
            emit clicked();
        }
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

}  // namespace app::windows
