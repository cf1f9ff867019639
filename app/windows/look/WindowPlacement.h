#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <functional>

class QWidget;

namespace app::windows {

// The window's size with the frame that the window manager draws around it (nothing while the
// frame is not known, or for a window without one).
QSize OuterSize(const QWidget* window);

// Where a window of outer size `outer` stands in the middle of `region`; a window larger than
// the region keeps its top-left corner in it.
QPoint CentredWhole(QSize outer, const QRect& region);

enum CentreArea { CentreOnScreen, CentreOnDesktop };
// Places a window in the middle of the owner's screen, or of the whole desktop, by its outer
// size.
void CentreOn(QWidget* window, CentreArea area);

// Gives a window its outer size (client size plus frame), keeping its least client size, and
// centres it so.
void CentreWithOuterSize(QWidget* window, QSize outer, CentreArea area);

// Runs `place` when the window is shown and again whenever its frame changes: a window manager
// tells the frame some moments after the first show, and a place worked out by the outer size
// without it is off by the frame.
class OuterPlacement : public QObject {
public:
    OuterPlacement(QWidget* window, std::function<void()> place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckFrame();

    QWidget* window_;
    std::function<void()> place_;
    QMargins frame_;
    QSize outer_;
    QTimer watch_;
    int ticksLeft_ = 0;
    bool frameSeen_ = false;
};

}  // namespace app::windows
