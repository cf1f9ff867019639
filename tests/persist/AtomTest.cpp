/*
 * Pins down how an Atom, a value tagged with a type code, is built, read back, copied, moved and
 * compared. Accessors are checked for refusing an atom of another code, and comparisons for the
 * order each code gives its values. Every comparison but the variant one goes through one helper
 * that keeps only the sign, so a table of cases can be tried in both directions. The tests share
 * no state and can run in any order.
 */
#include "persist/Atom.h"

#include <gtest/gtest.h>

#include <vector>

#include "PersistTestSupport.h"
#include "persist/Error.h"
#include "persist/Object.h"

namespace persist {
namespace {

using tests::ExpectThrowWith;

// Cuts the result of CompareAtoms down to -1, 0 or 1, so that the tests rely on its sign alone and
// can negate an expected value for the swapped order.
int Cmp(const Atom& a, const Atom& b) {
    const int c = CompareAtoms(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Code 0 is the integer code, so a default atom can be read with AsInteger without a check first.
TEST(AtomTest, EmptyAtomIsIntegerZero) {
    const Atom empty;
    EXPECT_EQ(empty.Type(), 0);
    EXPECT_EQ(empty.AsInteger(), 0);
    EXPECT_TRUE(empty.HasNullValue());
}

// Accessors do not convert: even the 8-bit and the wide string refuse each other's atoms.
TEST(AtomTest, AccessorOfAnotherCodeThrows) {
    const Atom text = Atom::WideString(u"x");
    EXPECT_THROW((void)text.AsString(), Exception);
    EXPECT_THROW((void)text.AsInteger(), Exception);
    EXPECT_THROW((void)text.AsObject(), Exception);
    EXPECT_THROW((void)Atom::String("x").AsWideString(), Exception);
    EXPECT_THROW((void)Atom::ShortString(std::string(256, 'a')), Exception);
}

// A short string is streamed behind its length in one byte.
TEST(AtomTest, AShortStringHoldsTheMostBytesAndNotOneMore) {
    // 255 is the largest length that fits in one byte; with 256 the atom is refused when it is
    // made, not later when it is streamed.
    EXPECT_EQ(Atom::ShortString(std::string(255, 'a')).AsShortString().size(), 255u);
    EXPECT_THROW((void)Atom::ShortString(std::string(256, 'a')), Exception);
}

// The text is 37 characters long, so the strings keep it on the heap, where a copy that shared its
// storage would show.
TEST(AtomTest, CopiesOwnTheirStringsAndMovesEmptyTheSource) {
    Atom original = Atom::WideString(u"a longer string than the small buffer");
    Atom copy = original;
    Atom moved = std::move(original);
    EXPECT_EQ(copy.AsWideString(), u"a longer string than the small buffer");
    EXPECT_EQ(moved, copy);
    EXPECT_EQ(original.Type(), 0);  // NOLINT: a moved-from atom is empty
    // Overwriting the copy with another type must leave the moved atom's text as it was.
    copy = Atom::Integer(5);
    EXPECT_EQ(copy.AsInteger(), 5);
    EXPECT_EQ(moved.AsWideString(), u"a longer string than the small buffer");
}

TEST(AtomTest, ExtendedRealRoundTripsThroughItsTenBytes) {
    // Each value is a sum of few powers of two (1099511627776 is 2 to the 40th), so it is exact in
    // binary and can be compared without a tolerance.
    for (long double v : {0.0L, 1.0L, -2.5L, 0.75L, 1099511627776.0L, 1.0L / 1024}) {
        EXPECT_EQ(Atom::Extended(v).AsExtendedValue(), v);
    }
    // 1.0: mantissa 0x8000000000000000, exponent 0x3FFF.
    const ExtendedBytes one{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    // Both parts lie low byte first: the mantissa ends in 0x80, then the exponent follows as 0xFF,
    // 0x3F.
    EXPECT_EQ(Atom::Extended(1.0L).AsExtended(), one);
}

TEST(AtomTest, DefaultComparisonByLeftCode) {
    TObject first, second;
    struct Case {
        const char* what;
        Atom left, right;
        int expected;
    };
    // Where the codes differ, the values do not count: integer 99 sorts before an empty wide
    // string because the integer code is the lower one.
    const std::vector<Case> cases = {
        {"wide: code units unsigned", Atom::WideString(u"Z"), Atom::WideString(u"a"), -1},
        {"wide: c caron after z", Atom::WideString(u"\u010D"), Atom::WideString(u"z"), 1},
        {"wide: prefix first", Atom::WideString(u"ab"), Atom::WideString(u"abc"), -1},
        {"wide: empty first", Atom::WideString(u""), Atom::WideString(u"A"), -1},
        {"wide: equal", Atom::WideString(u"ab"), Atom::WideString(u"ab"), 0},
        {"wide: high unit unsigned", Atom::WideString(u"\uFFFF"), Atom::WideString(u"a"), 1},
        {"8-bit: bytes unsigned", Atom::String("\xC3"), Atom::String("z"), 1},
        {"8-bit: no case folding", Atom::String("B"), Atom::String("a"), -1},
        {"8-bit: prefix first", Atom::String("a"), Atom::String("ab"), -1},
        {"short string", Atom::ShortString("b"), Atom::ShortString("a"), 1},
        {"integer signed", Atom::Integer(-1), Atom::Integer(1), -1},
        {"boolean", Atom::Boolean(true), Atom::Boolean(false), 1},
        {"char unsigned", Atom::Char(200), Atom::Char(100), 1},
        {"wide char unsigned", Atom::WideChar(0xFFFF), Atom::WideChar(1), 1},
        {"extended", Atom::Extended(-1.5L), Atom::Extended(1.0L), -1},
        {"currency signed 64", Atom::Currency(-5), Atom::Currency(INT64_C(1) << 40), -1},
        {"object by address", Atom::Object(&first), Atom::Object(&first), 0},
        {"codes 16 and above equal", Atom::OfType(16), Atom::OfType(16), 0},
        {"mixed codes by code", Atom::Integer(99), Atom::WideString(u""), -1},
    };
    // The swapped call must give the opposite sign, which also catches a comparison that looks at
    // one side only; equal pairs stay 0.
    for (const Case& c : cases) {
        EXPECT_EQ(Cmp(c.left, c.right), c.expected) << c.what;
        EXPECT_EQ(Cmp(c.right, c.left), -c.expected) << c.what << " (swapped)";
    }
    // Which of the two objects has the lower address is not fixed, so only their being unequal can
    // be checked.
    EXPECT_NE(Cmp(Atom::Object(&first), Atom::Object(&second)), 0);
}

// The same atom stands on both sides, so the error must come even where a test for identity could
// have answered equal.
TEST(AtomTest, VariantComparisonFails) {
    const Atom variant = Atom::Reference(13, nullptr);
    ExpectThrowWith<Exception>([&] { CompareAtoms(variant, variant); },
                               "variant type comparisons not implemented yet");
}

}  // namespace
}  // namespace persist
