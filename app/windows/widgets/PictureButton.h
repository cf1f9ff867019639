#pragma once

#include <QPushButton>

class QAction;

namespace app::windows {

// A push button with a picture: the picture stands `margin` pixels from the left edge and the
// caption is centred in the rest (a negative margin centres picture and caption together).
class PictureButton : public QPushButton {
    Q_OBJECT

public:
    explicit PictureButton(QWidget* parent = nullptr);

    void setMargin(int margin);
    int margin() const { return margin_; }

    // Shows the command: its caption, picture, enabled state and visibility follow the action,
    // and a click runs it. (A push button cannot take an action itself.)
    void setDefaultAction(QAction* action);
    QAction* defaultAction() const { return action_; }

    // Whether the picture is shown beside the caption: the caption matters more, and one that
    // leaves no room for the picture in the style's contents area is shown alone.
    bool ShowsPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Enter presses the focused button, as Space does; no button is a window's default, so
    // Enter elsewhere in a window presses nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SyncWithAction();

    int margin_ = -1;
    QAction* action_ = nullptr;
    bool actionVisible_ = true;
};

}  // namespace app::windows
