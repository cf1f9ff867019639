// Tells what Windows says of a drive: its kind and its file system ("cdrom CDFS"), for the
// end-to-end tests that check the drive their disc is mapped as.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const char* KindName(UINT kind) {
    switch (kind) {
        case DRIVE_REMOVABLE:
            return "removable";
        case DRIVE_FIXED:
            return "fixed";
        case DRIVE_REMOTE:
            return "remote";
        case DRIVE_CDROM:
            return "cdrom";
        case DRIVE_RAMDISK:
            return "ramdisk";
        case DRIVE_NO_ROOT_DIR:
            return "none";
        default:
            return "unknown";
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring root = argc > 1 ? argv[1] : L"D:\\";
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                               MAX_PATH + 1)) {
        fileSystem[0] = L'-';
    }
    std::printf("%s %ls\n", KindName(GetDriveTypeW(root.c_str())), fileSystem);
    return 0;
}
