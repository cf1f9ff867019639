#pragma once

#include <QImage>

namespace app::windows {

// A picture of the windows as the build decoded it (bake_pictures): its pixels, row after row,
// as runs of palette entries (each three bytes: the index, two bytes low first, and the run's
// length less one).
struct BakedPicture {
    const char* name;
    int width;
    int height;
    QImage::Format format;
    const QRgb* palette;
    const unsigned char* runs;
    int runCount;
};

extern const BakedPicture kBakedPictures[];
extern const int kBakedPictureCount;

}  // namespace app::windows
