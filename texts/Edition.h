#pragma once

#include <string_view>

namespace texts {

// The texts that differ from one edition of the disc to the next. They are compiled in from the
// edition folder's edition.json (the CMake setting AUTORUN_EDITION); the program reads no file
// for them at run time.
struct EditionTexts {
    std::u16string_view rightsHolderName;
    std::u16string_view rightsHolderStreet;
    std::u16string_view rightsHolderTown;
    std::u16string_view rightsHolderCountry;
    std::u16string_view publishingCircle;
    std::u16string_view noAlteredRevelationsSentence;
    std::u16string_view firstSignatory;
    std::u16string_view secondSignatory;
};

const EditionTexts& Edition();

// Built into the program when its edition's data still hold bracketed placeholders: disctool
// build finds it in the program file it places, and warns.
inline constexpr char kPlaceholderMarker[] = "autorun_hr: built with the edition's placeholders";

}  // namespace texts
