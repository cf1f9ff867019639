#include "app/windows/look/Appearance.h"

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <cstring>

#include "app/windows/pictures/BakedPictures.h"

namespace app::windows {
namespace {

// The vector face that stands in for MS Sans Serif where its bitmaps would be scaled: Windows'
// own successor of it, or its metric-compatible face on Linux.
#ifdef _WIN32
constexpr QLatin1StringView kVectorSansSerif("Microsoft Sans Serif");
#else
constexpr QLatin1StringView kVectorSansSerif("Liberation Sans");

// Installed by the program's folder on the disc: the fonts beside it and the configuration that
// lists only them. The folder's executable is the dynamic loader that the start script runs.
constexpr QLatin1StringView kFolderFontConfiguration("/fonts/fonts.conf");

// Faces the font packages install; each is optional.
constexpr const char* kFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

bool HasFamily(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

void Substitute(const QString& family, const QStringList& candidates) {
    if (HasFamily(family)) {
        return;
    }
    for (const QString& candidate : candidates) {
        if (HasFamily(candidate)) {
            QFont::insertSubstitution(family, candidate);
            return;
        }
    }
}

// Makes the folder's configuration fontconfig's current one, before Qt's font database is
// filled from it. False when there is none, or it cannot be loaded: the system's fonts then.
bool UseFolderFonts() {
    const QString file = QCoreApplication::applicationDirPath() + kFolderFontConfiguration;
    if (!QFile::exists(file)) {
        return false;
    }
    const QByteArray path = QFile::encodeName(file);
    FcConfig* config = FcConfigCreate();
    const bool loaded =
        config != nullptr &&
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.constData()), FcTrue) &&
        FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    if (config != nullptr) {
        FcConfigDestroy(config);  // the current configuration holds a reference of its own
    }
    return loaded;
}
#endif

}  // namespace

void RegisterFonts() {
#ifndef _WIN32
    if (!UseFolderFonts()) {
        for (const char* file : kFontFiles) {
            if (QFile::exists(QString::fromUtf8(file))) {
                QFontDatabase::addApplicationFont(QString::fromUtf8(file));
            }
        }
    }
    Substitute(QStringLiteral("Arial"),
               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    Substitute(QStringLiteral("Times New Roman"),
               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    Substitute(QStringLiteral("Tahoma"),
               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    Substitute(QStringLiteral("MS Sans Serif"),
               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
#endif
    // Windows has every face the forms name: they are used as they are, and nothing is looked
    // for on the disc's drive.
}

QFont WindowFont(const QString& family, int pixelHeight, bool bold, bool underline) {
    // A face of bitmaps only (MS Sans Serif) cannot be drawn at a scaled size: on a screen
    // above ratio 1 its vector successor takes its place.
    const bool bitmapsOnly = QFontDatabase::families().contains(family, Qt::CaseInsensitive) &&
                             !QFontDatabase::isScalable(family);
    const bool scaled = qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
    QFont font(bitmapsOnly && scaled ? QString(kVectorSansSerif) : family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void SetWindowFont(QWidget* widget, const QString& family, int pixelHeight, bool bold,
                   bool underline) {
    widget->setFont(WindowFont(family, pixelHeight, bold, underline));
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

namespace {

QPixmap BakedPixmap(const QString& name, qreal ratio) {
    const QByteArray wanted = name.toLatin1();
    for (int i = 0; i < kBakedPictureCount; ++i) {
        const BakedPicture& picture = kBakedPictures[i];
        if (std::strcmp(picture.name, wanted.constData()) == 0) {
            // The pixmap shares the built-in pixels: nothing is decoded or copied, but for a
            // picture kept as a PNG file.
            QPixmap pixmap = QPixmap::fromImage(
                picture.encodedSize > 0
                    ? QImage::fromData(picture.pixels, picture.encodedSize, "PNG")
                          .convertToFormat(picture.format)
                    : QImage(picture.pixels, picture.width, picture.height, picture.bytesPerLine,
                             picture.format));
            pixmap.setDevicePixelRatio(ratio);
            return pixmap;
        }
    }
    return QPixmap();
}

// A screen of a higher device-pixel ratio gets the picture rendered from its drawing at twice
// the size, not the small one blown up.
bool WantsDoubleSize() {
    return qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
}

QIcon BothSizes(const QString& name) {
    QIcon icon(BakedPixmap(name, 1.0));
    icon.addPixmap(BakedPixmap(name + QStringLiteral("@2x"), 2.0));
    return icon;
}

}  // namespace

QPixmap Picture(const QString& name) {
    if (WantsDoubleSize()) {
        QPixmap doubled = BakedPixmap(name + QStringLiteral("@2x"), 2.0);
        if (!doubled.isNull()) {
            return doubled;
        }
    }
    return BakedPixmap(name, 1.0);
}

QIcon PictureIcon(const QString& name) {
    return BothSizes(name);
}

QIcon ApplicationIcon() {
    return BothSizes(QStringLiteral("AppIcon"));
}

QIcon CommandImage(int index) {
    switch (index) {
        case 0:
        case 2:
        case 4:
        case 6:
        case 7:
            return BothSizes(QStringLiteral("Command") + QString::number(index));
        default:
            return QIcon();
    }
}

void SetCommandImages(QWidget* form) {
    for (QAction* action : form->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        const QVariant image = action->property("imageIndex");
        const QVariant picture = action->property("picture");
        if (image.isValid()) {
            action->setIcon(CommandImage(image.toInt()));
        } else if (picture.isValid()) {
            action->setIcon(PictureIcon(picture.toString()));
        }
    }
}

}  // namespace app::windows
