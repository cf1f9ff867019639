#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace app::windows {

// The font faces the windows name (Arial, Times New Roman, Tahoma, MS Sans Serif): Windows has
// them all. On Linux they are made available under those names: Arial, Times New Roman and MS
// Sans Serif map to metric-compatible faces, Tahoma to a face with every Croatian letter.
// Needs the application object; call once at start-up.
void RegisterFonts();

// A font of the windows: face, height in pixels, style.
QFont WindowFont(const QString& family, int pixelHeight, bool bold = false, bool underline = false);
void SetWindowFont(QWidget* widget, const QString& family, int pixelHeight, bool bold = false,
                   bool underline = false);

// The system colours the windows use.
inline const QColor kButtonFace(240, 240, 240);
inline const QColor kScrollBar(200, 200, 200);
inline const QColor kNavy(0, 0, 128);

// Fills the widget's background with `colour`.
void SetBackground(QWidget* widget, const QColor& colour);

// The pictures of the windows (the project's own drawings, rendered and decoded by the build),
// at the size that suits the screens' device-pixel ratio.
QPixmap Picture(const QString& name);
// A picture for a button: both sizes, the painter takes the one its screen needs.
QIcon PictureIcon(const QString& name);
QIcon ApplicationIcon();
// The command images 0 to 11; images that no command uses are empty.
QIcon CommandImage(int index);
// Gives the form's commands (its actions) the images its form names: a number of the command
// images ("imageIndex") or a picture of the windows ("picture").
void SetCommandImages(QWidget* form);

}  // namespace app::windows
