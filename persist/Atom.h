#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace persist {

class TObject;

// Type codes of atoms and of the value transfers.
namespace AtomType {
inline constexpr int kRaw8 = -3;  // type override only: 8 raw bytes
inline constexpr int kRaw4 = -2;  // type override only: 4 raw bytes
inline constexpr int kNoOverride = -1;
inline constexpr uint8_t kInteger = 0;
inline constexpr uint8_t kBoolean = 1;
inline constexpr uint8_t kChar = 2;
inline constexpr uint8_t kExtended = 3;
inline constexpr uint8_t kShortString = 4;
inline constexpr uint8_t kPointer = 5;
inline constexpr uint8_t kCString = 6;
inline constexpr uint8_t kObject = 7;
inline constexpr uint8_t kClass = 8;
inline constexpr uint8_t kWideChar = 9;
inline constexpr uint8_t kWideCString = 10;
inline constexpr uint8_t kString = 11;
inline constexpr uint8_t kCurrency = 12;
inline constexpr uint8_t kVariant = 13;
inline constexpr uint8_t kInterface = 14;
inline constexpr uint8_t kWideString = 15;
}  // namespace AtomType

// The 10 bytes of an 80-bit extended-precision real, in stream order.
using ExtendedBytes = std::array<uint8_t, 10>;

// A typed value: a type code and a value of that code's kind. Strings and value blocks are
// held (and copied) by the atom; an object atom only refers to its object.
class Atom {
public:
    // The empty atom: integer 0.
    Atom() noexcept : integer_(0), type_(AtomType::kInteger) {}
    Atom(const Atom& other);
    Atom(Atom&& other) noexcept : integer_(0), type_(AtomType::kInteger) { MoveFrom(other); }
    Atom& operator=(const Atom& other);
    Atom& operator=(Atom&& other) noexcept {
        if (this != &other) {
            Destroy();
            MoveFrom(other);
        }
        return *this;
    }
    ~Atom() { Destroy(); }

    static Atom Integer(int32_t value);
    static Atom Boolean(bool value);
    static Atom Char(uint8_t value);
    static Atom Extended(const ExtendedBytes& bytes);
    static Atom Extended(long double value);
    // At most 255 bytes; a longer text throws persist::Exception.
    static Atom ShortString(std::string value);
    // A zero-terminated 8-bit string (code 6); the text must hold no zero byte.
    static Atom CString(std::string value);
    static Atom Object(TObject* object);  // not owned
    static Atom WideChar(char16_t value);
    static Atom String(std::string value);
    static Atom Currency(int64_t value);
    static Atom WideString(std::u16string value) {
        Atom a;
        new (&a.wideText_) std::u16string(std::move(value));
        a.type_ = AtomType::kWideString;
        return a;
    }
    // Makes this an atom of code 15 holding `units` zero code units, for the caller to fill.
    std::u16string& ResetToWideString(size_t units) {
        Destroy();
        new (&wideText_) std::u16string(units, u'\0');
        type_ = AtomType::kWideString;
        return wideText_;
    }
    // A reference kind that cannot be streamed: codes 5, 8, 10, 13 and 14.
    static Atom Reference(uint8_t type, const void* reference);
    // The empty value of any type code (codes 16 and above carry nothing).
    static Atom OfType(uint8_t type);

    uint8_t Type() const { return type_; }

    // Each accessor throws persist::Exception when the atom has another type code.
    int32_t AsInteger() const {
        if (type_ != AtomType::kInteger) {
            WrongType(AtomType::kInteger);
        }
        return integer_;
    }
    bool AsBoolean() const;
    uint8_t AsChar() const;
    const ExtendedBytes& AsExtended() const;
    long double AsExtendedValue() const;
    const std::string& AsShortString() const;
    const std::string& AsCString() const;
    TObject* AsObject() const {
        if (type_ != AtomType::kObject) {
            WrongType(AtomType::kObject);
        }
        return object_;
    }
    char16_t AsWideChar() const;
    const std::string& AsString() const {
        if (type_ != AtomType::kString) {
            WrongType(AtomType::kString);
        }
        return text_;
    }
    int64_t AsCurrency() const;
    const std::u16string& AsWideString() const {
        if (type_ != AtomType::kWideString) {
            WrongType(AtomType::kWideString);
        }
        return wideText_;
    }
    const void* AsReference() const;  // codes 5, 8, 10, 13, 14

    // True when the value word would be zero: integer 0, false, character 0, an empty
    // string, a null reference, any code of 16 and above. Value blocks are never null.
    bool HasNullValue() const;

    // Same type code and same value (references and objects by address).
    friend bool operator==(const Atom& left, const Atom& right);
    friend bool operator!=(const Atom& left, const Atom& right) { return !(left == right); }

private:
    explicit Atom(uint8_t type) noexcept : integer_(0), type_(type) {}
    bool HoldsText() const {
        return type_ == AtomType::kShortString || type_ == AtomType::kCString ||
               type_ == AtomType::kString;
    }
    void Destroy() noexcept {
        if (HoldsText()) {
            text_.~basic_string();
        } else if (type_ == AtomType::kWideString) {
            wideText_.~basic_string();
        }
        type_ = AtomType::kInteger;
        integer_ = 0;
    }
    void CopyFrom(const Atom& other);
    // Precondition: this atom holds no string.
    void MoveFrom(Atom& other) noexcept {
        if (other.HoldsText()) {
            new (&text_) std::string(std::move(other.text_));
        } else if (other.type_ == AtomType::kWideString) {
            new (&wideText_) std::u16string(std::move(other.wideText_));
        } else {
            CopyValueWord(other);
        }
        type_ = other.type_;
        other.Destroy();
    }
    // Scalars, references and the extended block: the raw bytes of the value storage.
    void CopyValueWord(const Atom& other) noexcept { std::memcpy(raw_, other.raw_, sizeof(raw_)); }
    [[noreturn]] void WrongType(uint8_t wanted) const;

    union {
        int32_t integer_;
        bool boolean_;
        uint8_t char_;
        char16_t wideChar_;
        int64_t currency_;
        const void* reference_;
        TObject* object_;
        ExtendedBytes extended_;
        std::string text_;         // codes 4, 6, 11
        std::u16string wideText_;  // code 15
        unsigned char raw_[sizeof(std::u16string)];
    };
    uint8_t type_;
};

// The default comparison: negative when left comes first, 0 when equal, positive when right
// comes first. The left atom's code decides; atoms of different codes order by code.
// A variant (code 13) throws persist::Exception.
int CompareAtoms(const Atom& left, const Atom& right);

// UTF-16 texts compared code unit by code unit as unsigned numbers, a prefix first: the order
// of wide-string keys. Compares four units at a time, since neighbouring keys of a sorted
// index share long prefixes.
inline int CompareCodeUnits(std::u16string_view left, std::u16string_view right) {
    const size_t common = left.size() < right.size() ? left.size() : right.size();
    size_t i = 0;
    for (; i + 4 <= common; i += 4) {
        uint64_t a, b;
        std::memcpy(&a, left.data() + i, sizeof a);
        std::memcpy(&b, right.data() + i, sizeof b);
        if (a != b) {
            break;
        }
    }
    for (; i < common; ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i] ? -1 : 1;
        }
    }
    return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
}

struct AtomLess {
    bool operator()(const Atom& left, const Atom& right) const {
        if (left.Type() == AtomType::kWideString && right.Type() == AtomType::kWideString) {
            return CompareCodeUnits(left.AsWideString(), right.AsWideString()) < 0;
        }
        return CompareAtoms(left, right) < 0;
    }
};

}  // namespace persist
