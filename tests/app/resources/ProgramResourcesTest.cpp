// The built program's resources as Windows reads them: the version information through the
// version library (what a file's properties and AutoPlay show), the icon through the resource
// functions (the drive's and the program's icon), the manifest through the activation context
// that Windows makes of it when the program starts.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "texts/Edition.h"

namespace {

// An unset variable gives an empty string, which SetUp reports; a wstring must not be built from
// null.
std::wstring ProgramFile() {
    const wchar_t* path = _wgetenv(L"AUTORUN_PROGRAM");
    return path != nullptr ? path : L"";
}

// Copies unit by unit, which keeps the text intact because wchar_t is a UTF-16 unit on Windows.
std::wstring Wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

// Widens each byte by itself, so it is right for ASCII only.
std::wstring Wide(const char* ascii) {
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

// Opens the built program as data for each test and offers its resources. The version and manifest
// tests also use the path, since those Windows functions take a file name.
class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        program_ = ProgramFile();
        ASSERT_FALSE(program_.empty()) << "AUTORUN_PROGRAM names the built program";
        // As a data file the program is mapped without running its code or loading the libraries
        // it imports. The image-resource flag lays it out so that the resource functions can find
        // their way in it.
        module_ = LoadLibraryExW(program_.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, when the module may still be null.
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    // A resource's bytes, or none.
    std::string_view Resource(const wchar_t* name, const wchar_t* type) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (found == nullptr) {
            return {};
        }
        // The bytes belong to the loaded module: nothing is freed here, and the view is good only
        // until TearDown frees the library.
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return {bytes, SizeofResource(module_, found)};
    }

    std::wstring program_;
    HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, VersionInformationNamesProductVersionPublisherAndDescriptions) {
    DWORD ignored = 0;
    // The size is 0 when the file has no version information, which leaves the vector empty for
    // the check below.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(program_.c_str(), &ignored));
    ASSERT_FALSE(info.empty()) << "no version information";
    ASSERT_TRUE(
        GetFileVersionInfoW(program_.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    // The returned pointers lead into info, which must outlive them. The length counts bytes for
    // binary values and characters for strings.
    const auto query = [&](const std::wstring& path, UINT& length) -> void* {
        void* value = nullptr;
        return VerQueryValueW(info.data(), path.c_str(), &value, &length) ? value : nullptr;
    };

    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\", length));
    ASSERT_NE(fixed, nullptr);
    // The high word is the major number and the low word the minor: 0x00010002 reads as "1.2".
    // Only these two parts are compared, so AUTORUN_VERSION must have the same two-part form.
    const std::wstring version = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS));
    EXPECT_EQ(version, Wide(AUTORUN_VERSION));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // Croatian first, then English, both in UTF-16.
    const auto* translations =
        static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation", length));
    ASSERT_NE(translations, nullptr);
    // Two pairs of language and code page, four WORDs of two bytes. The check is fatal because
    // exactly four are read next.
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(std::vector<WORD>(translations, translations + 4),
              (std::vector<WORD>{0x041A, 1200, 0x0409, 1200}));

    struct Language {
        // The block's name is a translation pair in hexadecimal: 0x041A with 1200, which is
        // 0x04B0, gives 041a04b0. A change to the pairs above has to be made here too.
        const wchar_t* block;
        const wchar_t* description;
    };
    for (const Language& language :
         {Language{L"041a04b0", L"Lumora \x2013 pokreta\x010D CD-a s objavama"},
          Language{L"040904b0", L"Lumora \x2013 the start program of the revelation disc"}}) {
        // A missing string becomes "(none)", so the comparison fails with a readable value instead
        // of reading through null.
        const auto text = [&](const wchar_t* name) {
            UINT chars = 0;
            const auto* value = static_cast<const wchar_t*>(
                query(std::wstring(L"\\StringFileInfo\\") + language.block + L"\\" + name, chars));
            return value != nullptr ? std::wstring(value) : L"(none)";
        };
        SCOPED_TRACE(testing::Message() << "block " << language.block);
        EXPECT_EQ(text(L"ProductName"), L"Lumora Autorun Application");
        EXPECT_EQ(text(L"CompanyName"), Wide(texts::Edition().rightsHolderName));
        EXPECT_EQ(text(L"FileDescription"), language.description);
        EXPECT_EQ(text(L"FileVersion"), Wide(AUTORUN_VERSION));
        EXPECT_EQ(text(L"ProductVersion"), Wide(AUTORUN_VERSION));
        EXPECT_EQ(text(L"OriginalFilename"), L"autorun_hr.exe");
    }
}

#pragma pack(push, 2)
// One picture's entry in the icon group resource. With packing 2 it takes 14 bytes (4 + 4 + 4 +
// 2); the default packing would round it up to 16, and every entry after the first would be
// misread.
struct IconDirectoryEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitsPerPixel;
    DWORD bytes;
    // The identifier of the icon resource with the picture's bytes, not an offset as in an .ico
    // file.
    WORD id;
};
// The group's header of 6 bytes, directly followed by count entries; the array of one only marks
// where they begin.
struct IconDirectory {
    WORD reserved, type, count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

TEST_F(ProgramResources, TheIconHoldsThePictureAt16_32_48And256Pixels) {
    // The first icon group is the program's icon (autorun.inf's icon= names the program).
    std::wstring first;
    // Type 14 is the icon group. The callback captures nothing, as Windows needs a plain function,
    // so the string to fill travels as the LONG_PTR argument.
    EnumResourceNamesW(
        module_, MAKEINTRESOURCEW(14),
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<std::wstring*>(found) =
                IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<UINT_PTR>(name))
                                     : std::wstring(name);
            // Stops after the first name. The enumeration then reports failure, so the result is
            // judged by the name and not by the return value.
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    ASSERT_EQ(first, L"IDI_ICON1");
    const std::string_view group = Resource(first.c_str(), MAKEINTRESOURCEW(14));
    // Header and one entry, 6 + 14 = 20 bytes, must be there before the bytes are read as a
    // directory.
    ASSERT_GE(group.size(), sizeof(IconDirectory));
    const auto* directory = reinterpret_cast<const IconDirectory*>(group.data());
    std::vector<int> sizes;
    for (WORD i = 0; i < directory->count; ++i) {
        const IconDirectoryEntry& entry = directory->entries[i];
        // The width is a single byte, which cannot hold 256; the format writes 0 for it.
        const int size = entry.width == 0 ? 256 : entry.width;
        sizes.push_back(size);
        EXPECT_EQ(entry.bitsPerPixel, 32) << size;
        // Each image is one Windows can make an icon of, at its size.
        const std::string_view image = Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
        ASSERT_FALSE(image.empty()) << size;
        HICON icon = CreateIconFromResourceEx(
            reinterpret_cast<PBYTE>(const_cast<char*>(image.data())),
            static_cast<DWORD>(image.size()), TRUE, 0x00030000, size, size, 0);
        ASSERT_NE(icon, nullptr) << size << " pixels: " << GetLastError();
        // GetIconInfo hands out its own copies of the colour and mask bitmaps, so both are deleted
        // below besides the icon.
        ICONINFO parts{};
        ASSERT_TRUE(GetIconInfo(icon, &parts));
        BITMAP colour{};
        GetObjectW(parts.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(icon);
    }
    // The order counts as well: the pictures are expected from smallest to largest.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

// The compatibility information as Windows 10 and later lay it out (MinGW's headers still have
// the element without its MaxVersionTested).
struct CompatibilityElement {
    GUID id;
    DWORD type;
    // This 64-bit field aligns the element to 8 bytes, so the first one begins at offset 8 after
    // the count, and each takes 32 bytes. Without the field both would differ and the identifiers
    // would be read from the wrong place.
    ULONGLONG maxVersionTested;
};
// The count, then that many elements one after another in the buffer Windows fills.
struct Compatibility {
    DWORD count;
    CompatibilityElement elements[1];
};

TEST_F(ProgramResources, TheManifestAsksForWindows10PerMonitorV2CommonControls6AndLongPaths) {
    ASSERT_FALSE(Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)).empty()) << "no manifest";
    // The activation context that Windows makes of the manifest when the program starts.
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    // The flag makes Windows heed lpResourceName; the manifest is resource 1 of the file named in
    // lpSource.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program_.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    // This function signals failure by INVALID_HANDLE_VALUE, so a check against null would miss
    // it.
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "Windows refuses the manifest: " << GetLastError();

    // Gives "(none)" when the query fails, be it for an absent setting or a value longer than the
    // buffer.
    const auto setting = [&](const wchar_t* space, const wchar_t* name) {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        return QueryActCtxSettingsW(0, context, space, name, value, ARRAYSIZE(value), &written)
                   ? std::wstring(value)
                   : L"(none)";
    };
    const wchar_t* const kSettings2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
    // Listed by preference: a Windows that does not know PerMonitorV2 takes PerMonitor.
    EXPECT_EQ(setting(kSettings2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              L"true/pm");
    EXPECT_EQ(setting(kSettings2016, L"longPathAware"), L"true");

    // Windows 10 and 11, whose one identifier the compatibility section names.
    std::vector<BYTE> compatibility(1024);
    SIZE_T needed = 0;
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                             compatibility.data(), compatibility.size(), &needed))
        << GetLastError();
    const auto* list = reinterpret_cast<const Compatibility*>(compatibility.data());
    // Fatal, because the first element is read next, and exact, so that a further entry in the
    // manifest is noticed.
    ASSERT_EQ(list->count, 1u);
    const GUID windows10 = {
        0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};
    EXPECT_TRUE(IsEqualGUID(list->elements[0].id, windows10));

    // The common controls of Windows' own look, version 6 (the installed 6.0.x that Windows
    // binds), among the assemblies the program depends on.
    bool commonControls6 = false;
    // Assemblies are numbered from 1 here. The loop ends at the first match, or when the query
    // fails, as it does past the last one.
    for (DWORD index = 1; !commonControls6; ++index) {
        std::vector<BYTE> assembly(4096);
        if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext,
                          assembly.data(), assembly.size(), &needed)) {
            break;
        }
        const auto* detail =
            reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(
                assembly.data());
        // The length is in bytes, hence the division: 200 bytes are 100 characters. The text lies
        // in this round's buffer and is copied out.
        const std::wstring identity(detail->lpAssemblyEncodedAssemblyIdentity,
                                    detail->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
        // Name and version must stand in the same identity; version 6 of some other assembly does
        // not count.
        commonControls6 =
            identity.find(L"Microsoft.Windows.Common-Controls") != std::wstring::npos &&
            identity.find(L"version=\"6.") != std::wstring::npos;
    }
    EXPECT_TRUE(commonControls6);
    ReleaseActCtx(context);
}

}  // namespace
