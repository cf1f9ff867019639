#pragma once

#include <string>
#include <string_view>

namespace texts {

// The 30 fixed interface texts that the program sets at run time. Inside them a line break is
// the pair LF, CR ("\n\r"), and "%s" marks where FormatText puts its argument.
struct UiTexts {
    std::u16string txtRevelationNotFound;
    std::u16string txtSearchResultCaption;
    std::u16string txtClose;
    std::u16string txtOpen;
    std::u16string txtPrint;
    std::u16string txtQueryUnusable;
    std::u16string txtLoadError;
    std::u16string txtFulltextResult;
    std::u16string txtNothingFound;
    std::u16string txtThemesResult;
    std::u16string txtStatusReadFileSystem;
    std::u16string txtStatusDecrypt;
    std::u16string txtStatusUnpack;
    std::u16string txtStatusReadInfo;
    std::u16string txtStatusCheck;
    std::u16string txtCheckDiscCaption;
    std::u16string txtNeedReader;
    std::u16string txtDiscAltered;
    std::u16string txtInvalidDisc;
    std::u16string txtDiscDamaged;
    std::u16string txtInstallReader;
    std::u16string txtPrintOrderForm;
    std::u16string txtCloseWindow;
    std::u16string txtBrowseBooklets;
    std::u16string txtBookletDescription;
    std::u16string txtMatchingRevelation;
    std::u16string txtFulltextCaption;
    std::u16string txtNotTranslated;
    std::u16string txtErrorCaption;
    std::u16string txtInformation;
};

// The process-wide table, filled on first use and never changed afterwards.
const UiTexts& Texts();

// Wide-string formatting with one string argument: the first "%s" of text is replaced by
// argument. The argument is inserted as it is, so a "%s" inside it stays untouched.
std::u16string FormatText(std::u16string_view text, std::u16string_view argument);
// The same with two arguments: the first "%s" takes first, the next "%s" after it second.
std::u16string FormatText(std::u16string_view text, std::u16string_view first,
                          std::u16string_view second);

}  // namespace texts
