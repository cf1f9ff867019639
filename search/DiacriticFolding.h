#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UNormalizer2;

namespace search {

// How Đ and đ fold: as D or as DJ, the two ways they are typed on a keyboard without them.
enum class DjFolding { AsD, AsDj };

// Folds text for the search that runs once more with the diacritics folded: every character is
// case-folded (ICU's simple default folding), decomposed canonically and case-folded again, and
// its marks (Mn, Mc, Me) are dropped, so that Č, Ć, ć become c, Š s, Ž z, é e; Đ and đ become d
// or dj. Only ICU's built-in properties are used, none of its data files. The folded text is
// UTF-8, half the size of UTF-16 for the letters of the index. A lone surrogate folds as U+FFFD.
//
// The folds of single code units are kept for later calls, so one folder serves a whole index.
class DiacriticFolder {
public:
    // Throws std::runtime_error when ICU cannot decompose.
    DiacriticFolder();

    void Append(std::u16string_view text, DjFolding dj, std::u8string& out);
    std::u8string Fold(std::u16string_view text, DjFolding dj);

    // Where needle (folded with dj) first occurs in the folded text: the characters from the one
    // whose fold holds the needle's first byte to the one whose fold holds its last, together
    // with the marks that follow it (which fold to nothing). Empty when the folded text does not
    // hold needle.
    std::u16string_view SpanOf(std::u16string_view text, std::u8string_view needle, DjFolding dj);

private:
    // The fold of the character at `at` (a surrogate pair as one), appended to out; at moves
    // past it.
    void AppendNext(std::u16string_view text, size_t& at, DjFolding dj, std::u8string& out);
    // The fold of one code point, appended to out.
    void AppendCodePoint(char32_t c, DjFolding dj, std::u8string& out);
    // The text's character at `at` (a surrogate pair as one); at moves past it.
    static char32_t NextCodePoint(std::u16string_view text, size_t& at);

    // Per BMP code unit: 0 while unknown, else kKnown with the fold's length (bits 24-25) and
    // its bytes (bits 0-23), or kKnown | kLonger when the fold needs more than three bytes.
    std::vector<uint32_t> units_;
    const UNormalizer2* decomposition_ = nullptr;  // ICU's, never freed
};

// Whether text holds Đ or đ, the one letter whose two folds differ.
bool HasDj(std::u16string_view text);

// Whether every code unit is ASCII and none a lower-case letter: such a text folds to its
// lower-case form.
bool IsPlainUpperCaseAscii(std::u16string_view text);

}  // namespace search
