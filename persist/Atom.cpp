/*
 * Implements a tagged union whose type code decides which storage member is alive, together with
 * the default ordering of its values. Factories build a value and set its code, accessors check
 * the code before reading, and the copy helper builds strings in place according to it. A string
 * code may be set only while the matching string object exists, because Destroy relies on the code
 * alone to choose a destructor. Extended reals are stored as ten bytes and converted to and from
 * long double on demand. Equality and CompareAtoms are separate tests and can disagree, as they do
 * for positive and negative zero.
 */
#include "persist/Atom.h"

#include <cmath>
#include <cstring>
#include <new>

#include "persist/Error.h"

namespace persist {

namespace {

// Decodes an 80-bit extended real: sign bit, 15-bit exponent, 64-bit mantissa with an
// explicit integer bit.
long double DecodeExtended(const ExtendedBytes& b) {
    // The mantissa is stored least significant byte first, so the loop starts at byte 7 and shifts
    // each lower byte in beneath it.
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) {
        mantissa = (mantissa << 8) | b[static_cast<size_t>(i)];
    }
    const int exponent = ((b[9] & 0x7F) << 8) | b[8];
    const bool negative = (b[9] & 0x80) != 0;
    long double value;
    // The shift drops the explicit integer bit, so only the fraction bits separate infinity (all
    // zero) from NaN.
    if (exponent == 0x7FFF) {
        value = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
    } else {
        // Exponent 0 shares the scale of exponent 1, as subnormals require. Subtracting 63 besides
        // the bias 16383 lets the mantissa count as a whole number: for 1.0, mantissa 2^63 and
        // exponent 16383 give 2^63 * 2^-63 = 1.
        const int unbiased = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        value = std::ldexp(static_cast<long double>(mantissa), unbiased);
    }
    return negative ? -value : value;
}

// The inverse of DecodeExtended. Zero enters none of the branches and keeps mantissa and exponent
// at 0, but its sign is still written. For 1.0, frexp gives 0.5 with e = 1, so the exponent is
// 16383, the mantissa is 2^63 and the last three bytes are 80 FF 3F.
ExtendedBytes EncodeExtended(long double value) {
    ExtendedBytes b{};
    // A test for value < 0 would miss negative zero and a NaN with its sign bit set.
    const bool negative = std::signbit(value);
    if (negative) {
        value = -value;
    }
    int exponent = 0;
    uint64_t mantissa = 0;
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (value != 0) {
        int e = 0;
        const long double fraction = std::frexp(value, &e);  // [0.5, 1)
        // The fraction from frexp is half of the 1.x form that the format uses, so e is lowered by
        // one before the bias is added.
        exponent = e - 1 + 16383;
        if (exponent <= 0) {  // subnormal
            // Undoes the decoder's scale for exponent 0, which is 2^(1 - 16383 - 63) = 2^-16445.
            // Such a value is below 2^-16382, so the integer bit stays clear.
            mantissa = static_cast<uint64_t>(std::ldexp(value, 16382 + 63));
            exponent = 0;
        } else {
            mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        }
    }
    for (size_t i = 0; i < 8; ++i) {
        b[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    }
    b[8] = static_cast<uint8_t>(exponent & 0xFF);
    b[9] = static_cast<uint8_t>(((exponent >> 8) & 0x7F) | (negative ? 0x80 : 0));
    return b;
}

template <class T>
int Order(T left, T right) {
    return left < right ? -1 : (right < left ? 1 : 0);
}

// std::string::compare promises only the sign of its result, so it is reduced to -1, 0 or 1 like
// the results of Order.
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

// Starts as integer 0 because CopyFrom constructs into the union without destroying what is there.
Atom::Atom(const Atom& other) : integer_(0), type_(AtomType::kInteger) {
    CopyFrom(other);
}

Atom& Atom::operator=(const Atom& other) {
    if (this != &other) {
        // Copying first means that a failed string allocation throws while this atom still has its
        // old value. Destroy and MoveFrom cannot throw.
        Atom copy(other);
        Destroy();
        MoveFrom(copy);
    }
    return *this;
}

// Precondition of both: this atom is empty (no string alive).
void Atom::CopyFrom(const Atom& other) {
    if (other.HoldsText()) {
        new (&text_) std::string(other.text_);
    } else if (other.type_ == AtomType::kWideString) {
        new (&wideText_) std::u16string(other.wideText_);
    } else {
        CopyValueWord(other);
    }
    // The code changes last, so a string constructor that throws never leaves a string code on an
    // atom without a string.
    type_ = other.type_;
}

void Atom::WrongType(uint8_t wanted) const {
    throw Exception("Atom of type " + std::to_string(type_) + " used as type " +
                    std::to_string(wanted) + ".");
}

Atom Atom::Integer(int32_t value) {
    Atom a(AtomType::kInteger);
    a.integer_ = value;
    return a;
}

Atom Atom::Boolean(bool value) {
    Atom a(AtomType::kBoolean);
    a.boolean_ = value;
    return a;
}

Atom Atom::Char(uint8_t value) {
    Atom a(AtomType::kChar);
    a.char_ = value;
    return a;
}

Atom Atom::Extended(const ExtendedBytes& bytes) {
    Atom a(AtomType::kExtended);
    a.extended_ = bytes;
    return a;
}

Atom Atom::Extended(long double value) {
    return Extended(EncodeExtended(value));
}

Atom Atom::ShortString(std::string value) {
    if (value.size() > 255) {
        throw Exception("A short string holds at most 255 characters.");
    }
    // The atom begins as an integer and gets its string code once the text exists in the union.
    // CString and String follow the same order.
    Atom a(AtomType::kInteger);
    new (&a.text_) std::string(std::move(value));
    a.type_ = AtomType::kShortString;
    return a;
}

Atom Atom::CString(std::string value) {
    if (value.find('\0') != std::string::npos) {
        throw Exception("A zero-terminated string cannot hold a zero character.");
    }
    Atom a(AtomType::kInteger);
    new (&a.text_) std::string(std::move(value));
    a.type_ = AtomType::kCString;
    return a;
}

Atom Atom::Object(TObject* object) {
    Atom a(AtomType::kObject);
    // Clears all eight bytes first, so a narrower pointer leaves no stale bytes beside it when the
    // raw storage is copied.
    a.currency_ = 0;
    a.object_ = object;
    return a;
}

Atom Atom::WideChar(char16_t value) {
    Atom a(AtomType::kWideChar);
    a.wideChar_ = value;
    return a;
}

Atom Atom::String(std::string value) {
    Atom a(AtomType::kInteger);
    new (&a.text_) std::string(std::move(value));
    a.type_ = AtomType::kString;
    return a;
}

Atom Atom::Currency(int64_t value) {
    Atom a(AtomType::kCurrency);
    a.currency_ = value;
    return a;
}

// Stores the address as given and never frees what it points to. Object atoms are refused here
// because their pointer lives in object_ and is set through Object.
Atom Atom::Reference(uint8_t type, const void* reference) {
    switch (type) {
        case AtomType::kPointer:
        case AtomType::kClass:
        case AtomType::kWideCString:
        case AtomType::kVariant:
        case AtomType::kInterface:
            break;
        default:
            throw Exception("Atom type " + std::to_string(type) + " is not a reference kind.");
    }
    Atom a(type);
    a.currency_ = 0;
    a.reference_ = reference;
    return a;
}

// The string codes need their factories: the plain constructor would set the code without
// constructing a string, and Destroy would then run a destructor on nothing. Extended has its own
// case because clearing currency_ covers only eight of its ten bytes. The remaining codes,
// including those from 16 up, get eight zero bytes.
Atom Atom::OfType(uint8_t type) {
    switch (type) {
        case AtomType::kExtended:
            return Extended(ExtendedBytes{});
        case AtomType::kShortString:
            return ShortString({});
        case AtomType::kCString:
            return CString({});
        case AtomType::kString:
            return String({});
        case AtomType::kWideString:
            return WideString({});
        default: {
            Atom a(type);
            a.currency_ = 0;
            return a;
        }
    }
}

bool Atom::AsBoolean() const {
    if (type_ != AtomType::kBoolean) {
        WrongType(AtomType::kBoolean);
    }
    return boolean_;
}

uint8_t Atom::AsChar() const {
    if (type_ != AtomType::kChar) {
        WrongType(AtomType::kChar);
    }
    return char_;
}

const ExtendedBytes& Atom::AsExtended() const {
    if (type_ != AtomType::kExtended) {
        WrongType(AtomType::kExtended);
    }
    return extended_;
}

// The type check happens in AsExtended. Where long double is narrower than 80 bits the result is
// rounded, while the stored bytes stay exact.
long double Atom::AsExtendedValue() const {
    return DecodeExtended(AsExtended());
}

const std::string& Atom::AsShortString() const {
    if (type_ != AtomType::kShortString) {
        WrongType(AtomType::kShortString);
    }
    return text_;
}

const std::string& Atom::AsCString() const {
    if (type_ != AtomType::kCString) {
        WrongType(AtomType::kCString);
    }
    return text_;
}

char16_t Atom::AsWideChar() const {
    if (type_ != AtomType::kWideChar) {
        WrongType(AtomType::kWideChar);
    }
    return wideChar_;
}

int64_t Atom::AsCurrency() const {
    if (type_ != AtomType::kCurrency) {
        WrongType(AtomType::kCurrency);
    }
    return currency_;
}

const void* Atom::AsReference() const {
    switch (type_) {
        case AtomType::kPointer:
        case AtomType::kClass:
        case AtomType::kWideCString:
        case AtomType::kVariant:
        case AtomType::kInterface:
            return reference_;
        default:
            // Five codes are accepted, but the message names kPointer alone as the wanted one.
            WrongType(AtomType::kPointer);
    }
}

// Null depends on the kind as well as the content: an empty kString atom is null, but an empty
// kShortString atom and a currency of 0 are not.
bool Atom::HasNullValue() const {
    switch (type_) {
        case AtomType::kInteger:
            return integer_ == 0;
        case AtomType::kBoolean:
            return !boolean_;
        case AtomType::kChar:
            return char_ == 0;
        case AtomType::kWideChar:
            return wideChar_ == 0;
        case AtomType::kExtended:
        case AtomType::kShortString:
        case AtomType::kCurrency:
            return false;  // held in a block of their own
        case AtomType::kCString:
        case AtomType::kString:
            return text_.empty();
        case AtomType::kWideString:
            return wideText_.empty();
        case AtomType::kObject:
            return object_ == nullptr;
        case AtomType::kPointer:
        case AtomType::kClass:
        case AtomType::kWideCString:
        case AtomType::kVariant:
        case AtomType::kInterface:
            return reference_ == nullptr;
        default:
            return true;
    }
}

// Extended reals are compared by their bytes, so 0.0 and -0.0 are unequal and two NaNs with
// identical bytes are equal. Variants compare by address here and do not throw.
bool operator==(const Atom& left, const Atom& right) {
    if (left.type_ != right.type_) {
        return false;
    }
    switch (left.type_) {
        case AtomType::kInteger:
            return left.integer_ == right.integer_;
        case AtomType::kBoolean:
            return left.boolean_ == right.boolean_;
        case AtomType::kChar:
            return left.char_ == right.char_;
        case AtomType::kWideChar:
            return left.wideChar_ == right.wideChar_;
        case AtomType::kExtended:
            return left.extended_ == right.extended_;
        case AtomType::kShortString:
        case AtomType::kCString:
        case AtomType::kString:
            return left.text_ == right.text_;
        case AtomType::kWideString:
            return left.wideText_ == right.wideText_;
        case AtomType::kCurrency:
            return left.currency_ == right.currency_;
        case AtomType::kObject:
            return left.object_ == right.object_;
        case AtomType::kPointer:
        case AtomType::kClass:
        case AtomType::kWideCString:
        case AtomType::kVariant:
        case AtomType::kInterface:
            return left.reference_ == right.reference_;
        default:
            return true;
    }
}

int CompareAtoms(const Atom& left, const Atom& right) {
    const uint8_t type = left.Type();
    // Checked before the codes are compared, so a variant on the left throws whatever is on the
    // right. With an integer on the left and a variant on the right, the codes 0 and 13 decide and
    // the result is -1.
    if (type == AtomType::kVariant) {
        throw Exception("variant type comparisons not implemented yet");
    }
    // Values of different kinds cannot be read as one kind; order them by type code so that
    // the tree order stays consistent.
    if (type != right.Type()) {
        return Order(type, right.Type());
    }
    switch (type) {
        case AtomType::kWideString:
            return CompareCodeUnits(left.AsWideString(), right.AsWideString());
        case AtomType::kString:
            // Bytes compare as unsigned values, so 0xE4 sorts after 'z' even where char is signed.
            return Sign(left.AsString().compare(right.AsString()));
        case AtomType::kShortString:
            return Sign(left.AsShortString().compare(right.AsShortString()));
        case AtomType::kInteger:
            return Order(left.AsInteger(), right.AsInteger());
        case AtomType::kBoolean:
            return Order<uint8_t>(left.AsBoolean(), right.AsBoolean());
        case AtomType::kChar:
            return Order(left.AsChar(), right.AsChar());
        case AtomType::kWideChar:
            return Order(left.AsWideChar(), right.AsWideChar());
        case AtomType::kExtended: {
            const long double l = left.AsExtendedValue();
            const long double r = right.AsExtendedValue();
            // A NaN has no sign of difference; placing NaNs after all numbers keeps the
            // tree order consistent.
            if (std::isnan(l) || std::isnan(r)) {
                return Order<int>(std::isnan(l), std::isnan(r));
            }
            // Zeros of either sign differ by 0 and so rank equal. Two infinities of the same sign
            // give a NaN difference, which fails both tests and also yields 0.
            const long double difference = l - r;
            return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
        }
        case AtomType::kCurrency:
            return Order(left.AsCurrency(), right.AsCurrency());
        case AtomType::kCString:
            return Order(static_cast<const void*>(left.AsCString().data()),
                         static_cast<const void*>(right.AsCString().data()));
        case AtomType::kObject:
            return Order(static_cast<const void*>(left.AsObject()),
                         static_cast<const void*>(right.AsObject()));
        case AtomType::kPointer:
        case AtomType::kClass:
        case AtomType::kWideCString:
        case AtomType::kInterface:
            return Order(left.AsReference(), right.AsReference());
        // Codes from 16 up carry no value, so two atoms with the same such code rank equal.
        default:
            return 0;
    }
}

}  // namespace persist
