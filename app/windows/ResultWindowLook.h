#pragma once

class QWidget;

namespace app::windows {

enum CentreArea { CentreOnScreen, CentreOnDesktop };
// Places a window in the middle of the owner's screen, or of the whole desktop, by its outer
// size.
void CentreOn(QWidget* window, CentreArea area);

}  // namespace app::windows
