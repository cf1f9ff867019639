#pragma once

#include <QImage>

namespace app::windows {

// A picture of the windows as the build decoded it (bake_pictures): its pixels, row by row, or,
// for a large one kept as its PNG file, that file's bytes (encodedSize of them).
struct BakedPicture {
    const char* name;
    int width;
    int height;
    int bytesPerLine;
    QImage::Format format;
    const unsigned char* pixels;
    int encodedSize;
};

extern const BakedPicture kBakedPictures[];
extern const int kBakedPictureCount;

}  // namespace app::windows
