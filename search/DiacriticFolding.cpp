/*
 * Turns UTF-16 text into UTF-8 without case or diacritics and maps a match in that folded text
 * back to the original characters. Append, Fold and SpanOf all go through AppendNext, which
 * handles ASCII directly, keeps the folds of other single units in units_, and leaves surrogates,
 * Đ and đ to AppendCodePoint. Since folding fills units_ without a lock, calls on one folder must
 * not run at the same time.
 */
#include "search/DiacriticFolding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <stdexcept>
#include <string>

#include "platform/Utf8.h"

namespace search {

namespace {

// Keeps a character that folds to nothing, such as a lone combining mark, apart from the 0 of a
// unit not folded yet.
constexpr uint32_t kKnown = 1u << 31;
constexpr uint32_t kLonger = 1u << 30;
constexpr char32_t kReplacement = U'\uFFFD';

bool IsMark(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

UChar32 FoldCase(UChar32 c) {
    return u_foldCase(c, U_FOLD_CASE_DEFAULT);
}

bool IsDj(char32_t c) {
    return c == U'\u0110' || c == U'\u0111';
}

}  // namespace

// The canonical decomposition (NFD) comes from the normalization data built into ICU's common
// library, so it is there whichever data file is loaded, or none.
DiacriticFolder::DiacriticFolder() : units_(0x10000, 0) {
    UErrorCode error = U_ZERO_ERROR;
    decomposition_ = unorm2_getNFDInstance(&error);
    if (U_FAILURE(error) || decomposition_ == nullptr) {
        throw std::runtime_error(std::string("The canonical decomposition is not available: ") +
                                 u_errorName(error));
    }
}

// Needs at < text.size(), and moves at by two only for a complete surrogate pair.
char32_t DiacriticFolder::NextCodePoint(std::u16string_view text, size_t& at) {
    const char16_t unit = text[at++];
    if (!U16_IS_SURROGATE(unit)) {
        return unit;
    }
    if (U16_IS_LEAD(unit) && at < text.size() && U16_IS_TRAIL(text[at])) {
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, text[at++]));
    }
    // Only the lone surrogate has been consumed, so the unit after it is still read as a character
    // of its own.
    return kReplacement;
}

void DiacriticFolder::AppendCodePoint(char32_t c, DjFolding dj, std::u8string& out) {
    // Đ and đ have no canonical decomposition, so the steps below would leave a đ that no needle
    // typed with d could match.
    if (IsDj(c)) {
        out.push_back(u8'd');
        if (dj == DjFolding::AsDj) {
            out.push_back(u8'j');
        }
        return;
    }
    const UChar32 folded = FoldCase(static_cast<UChar32>(c));
    UChar decomposition[32];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        unorm2_getDecomposition(decomposition_, folded, decomposition, 32, &error);
    // A negative length means that the character has no decomposition; it is then its own fold,
    // unless it is a mark.
    if (U_FAILURE(error) || length < 0) {
        if (!IsMark(folded)) {
            platform::detail::AppendUtf8(out, static_cast<char32_t>(folded));
        }
        return;
    }
    for (int32_t i = 0; i < length;) {
        UChar32 part = 0;
        U16_NEXT(decomposition, i, length, part);
        part = FoldCase(part);
        if (!IsMark(part)) {
            platform::detail::AppendUtf8(out, static_cast<char32_t>(part));
        }
    }
}

void DiacriticFolder::AppendNext(std::u16string_view text, size_t& at, DjFolding dj,
                                 std::u8string& out) {
    const char16_t unit = text[at];
    if (unit < 0x80) {
        out.push_back(static_cast<char8_t>(unit >= u'A' && unit <= u'Z' ? unit + 0x20 : unit));
        ++at;
        return;
    }
    if (U16_IS_SURROGATE(unit) || IsDj(unit)) {
        AppendCodePoint(NextCodePoint(text, at), dj, out);
        return;
    }
    ++at;
    // No fold of another character depends on dj: only Đ and đ do, and they are not kept here.
    uint32_t& known = units_[unit];
    if (known == 0) {
        std::u8string fold;
        AppendCodePoint(unit, dj, fold);
        known = kKnown;
        // Three bytes are all that fit below the length bits. Ć is kept as 0x81000063: known,
        // length 1, byte 'c'. The Hangul syllable U+AC00 decomposes into two jamo of three bytes
        // each, so it is only flagged and folded anew each time.
        if (fold.size() > 3) {
            known |= kLonger;
        } else {
            known |= static_cast<uint32_t>(fold.size()) << 24;
            for (size_t i = 0; i < fold.size(); ++i) {
                known |= static_cast<uint32_t>(fold[i]) << (8 * i);
            }
        }
    }
    if ((known & kLonger) != 0) {
        AppendCodePoint(unit, dj, out);
        return;
    }
    const uint32_t length = (known >> 24) & 3;
    for (uint32_t i = 0; i < length; ++i) {
        out.push_back(static_cast<char8_t>((known >> (8 * i)) & 0xFF));
    }
}

void DiacriticFolder::Append(std::u16string_view text, DjFolding dj, std::u8string& out) {
    size_t at = 0;
    while (at < text.size()) {
        AppendNext(text, at, dj, out);
    }
}

std::u8string DiacriticFolder::Fold(std::u16string_view text, DjFolding dj) {
    std::u8string out;
    out.reserve(text.size());
    Append(text, dj, out);
    return out;
}

// Finds the needle in the whole fold, then folds again character by character to see which
// characters cover its bytes. With "ĐAK" as DJ and needle "ja", the fold is "djak", found is 1 and
// last is 2; Đ covers bytes 0-1 and A byte 2, so the span is "ĐA".
std::u16string_view DiacriticFolder::SpanOf(std::u16string_view text, std::u8string_view needle,
                                            DjFolding dj) {
    // An empty needle would be found at 0 and make last wrap around below.
    const size_t found = needle.empty() ? std::u8string::npos : Fold(text, dj).find(needle);
    if (found == std::u8string::npos) {
        return {};
    }
    const size_t last = found + needle.size() - 1;  // the needle's last byte
    size_t start = text.size();
    size_t end = text.size();
    size_t foldStart = 0;  // where the current character's fold begins in the folded text
    std::u8string fold;
    for (size_t at = 0; at < text.size();) {
        const size_t from = at;
        fold.clear();
        AppendNext(text, at, dj, fold);
        // Characters with an empty fold do not end the span, so marks after the last matched
        // letter stay with it.
        if (foldStart > last && !fold.empty()) {
            end = from;
            break;
        }
        // text.size() stands for "not set yet"; from is always smaller, so start is set once.
        if (start == text.size() && foldStart + fold.size() > found) {
            start = from;
        }
        foldStart += fold.size();
    }
    return text.substr(start, end - start);
}

bool HasDj(std::u16string_view text) {
    for (const char16_t unit : text) {
        if (IsDj(unit)) {
            return true;
        }
    }
    return false;
}

// Digits, punctuation and the empty text pass too; only lower-case letters and non-ASCII units
// fail.
bool IsPlainUpperCaseAscii(std::u16string_view text) {
    for (const char16_t unit : text) {
        if (unit >= 0x80 || (unit >= u'a' && unit <= u'z')) {
            return false;
        }
    }
    return true;
}

}  // namespace search
