/*
 * Checks strToInt against tables of texts it must read and texts it must refuse: decimal with
 * optional leading blanks and one sign, and hexadecimal after $, x, X, 0x or 0X, read as a 32-bit
 * two's complement pattern. Each refused text must raise ConvertError carrying the text unchanged,
 * and the error's message quotes that text verbatim. Further tests feed megabyte-long texts, where
 * a sum kept in 64 bits would wrap, and round-trip every range edge through each written form.
 */
#include "IntConversion.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace kandorex {
namespace {

// One accepted case: the text and the 32-bit value it must convert to.
struct Accepted {
    std::string text;
    std::int32_t value;
};

// gtest finds this by argument-dependent lookup to name a parameter in its output, showing the
// quoted text rather than the struct's bytes.
void PrintTo(const Accepted &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class IntConversionAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(IntConversionAccepts, ReadsTheValue)
{
    EXPECT_EQ(strToInt(GetParam().text), GetParam().value);
}

// Leading blanks are read but trailing ones are refused (see the refusals). In hex, $FFFFFFFF is
// -1, and a minus sign negates the 32-bit pattern, so -$FFFFFFFF is 1 and -$80000000 stays the
// minimum.
INSTANTIATE_TEST_SUITE_P(
    IntConversion, IntConversionAccepts,
    ::testing::Values(Accepted{"2", 2}, Accepted{"16", 16}, Accepted{"007", 7}, Accepted{"0", 0},
                      Accepted{" 5", 5}, Accepted{"   +5", 5}, Accepted{"-3", -3},
                      Accepted{"+0", 0}, Accepted{"-0", 0},
                      Accepted{"000000000000000000000000000012", 12},
                      Accepted{"2147483647", 2147483647},
                      Accepted{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                      // every hexadecimal prefix, letters in either case
                      Accepted{"$10", 16}, Accepted{"x11", 17}, Accepted{"X11", 17},
                      Accepted{"0x1f", 31}, Accepted{"0XaB", 171}, Accepted{"$00000000000f", 15},
                      // all 32 bits, taken as two's complement, negated after a minus sign
                      Accepted{"$FFFFFFFF", -1}, Accepted{"$7FFFFFFF", 2147483647},
                      Accepted{"$80000000", std::numeric_limits<std::int32_t>::min()},
                      Accepted{"-$80000000", std::numeric_limits<std::int32_t>::min()},
                      Accepted{"-$FFFFFFFF", 1}, Accepted{"-x10", -16}, Accepted{" -0x2", -2}));

class IntConversionRefuses : public ::testing::TestWithParam<std::string> {};

TEST_P(IntConversionRefuses, RaisesTheConversionError)
{
    // The error must carry exactly the refused text, zero bytes included, so comparing it with
    // GetParam checks every byte.
    try {
        strToInt(GetParam());
        FAIL() << "accepted '" << GetParam() << "'";
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.text(), GetParam());
    }
}

// Refusals include blanks after or between digits, tabs, a sign or prefix with no digits, doubled
// signs or prefixes, non-ASCII digits, values one past either 32-bit edge, and values past 2^64.
INSTANTIATE_TEST_SUITE_P(IntConversion, IntConversionRefuses,
                         ::testing::Values("", " ", "abc", "+", "-", "+-1", "--1", "5 ", "1 2",
                                           " 5\t", "\t5", "1.5", "1e3", "0x", "$", "x", "0X", "$-1",
                                           "-$-1", "0x0x1", "$G", "0b101", "12a", "٣", "１",
                                           "2147483648", "-2147483649", "99999999999999999999",
                                           "$100000000", "0x1FFFFFFFF", "-$100000000",
                                           // past 2^64, where a 64-bit sum wraps back to 1
                                           "18446744073709551617", "-18446744073709551617",
                                           "$10000000000000001", "0x1000000000000000F",
                                           std::string("1\0", 2),
                                           std::string("\0"
                                                       "1",
                                                       2)));

TEST(IntConversion, MessageQuotesTheTextVerbatim)
{
    // Eleven bytes with a zero byte inside: the length argument keeps the bytes after it, so the
    // message must be built from the whole string and not read up to the first zero.
    const std::string hostile = std::string("%s%n\0\xff\xfe '\r\n", 11);
    try {
        strToInt(hostile);
        FAIL();
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), "'" + hostile + "' is not a valid integer value");
    }
    try {
        strToInt("abc");
        FAIL();
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), "'abc' is not a valid integer value");
        // what() must give the same text as message().
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
}

TEST(IntConversion, MegabyteTextsEndInAValueOrTheError)
{
    // 2^20 leading zeros must not overflow: the decimal text reads as 9, and the hex text after
    // 2^20 blanks reads as 10.
    const std::string zeros(1 << 20, '0');
    EXPECT_EQ(strToInt(zeros + "9"), 9);
    EXPECT_EQ(strToInt(std::string(1 << 20, ' ') + "$" + zeros + "A"), 10);

    const std::string nines(1 << 20, '9');
    // A million nines are past the range and must be refused with the whole text quoted in the
    // message.
    try {
        strToInt(nines);
        FAIL();
    } catch (const ConvertError &error) {
        EXPECT_EQ(error.message(), "'" + nines + "' is not a valid integer value");
    }

    // 10^N and 16^N are multiples of 2^64 from N = 64 on: a sum kept modulo 2^64 would read these
    // as 2 and as 10.
    for (const std::string &wrapping : {"1" + zeros + "2", "$1" + zeros + "A"})
        EXPECT_THROW(strToInt(wrapping), ConvertError) << wrapping.size() << " characters";
}

// Every boundary of both ranges, written in decimal and in each hex form, converts back.
TEST(IntConversion, RangeEdgesRoundTripInEveryForm)
{
    // For each value, both the decimal text and the upper-case hex of its 32-bit pattern must give
    // it back; -1 is written FFFFFFFF, so the hex reading has to take bit 31 as the sign.
    for (std::int64_t value :
         {0ll, 1ll, 16ll, 17ll, 2147483646ll, 2147483647ll, -1ll, -2147483647ll, -2147483648ll}) {
        EXPECT_EQ(strToInt(std::to_string(value)), value);
        const auto bits = static_cast<std::uint32_t>(value);
        char hex[16];
        // %X of the unsigned pattern: -2147483648 is written 80000000, nine bytes with the
        // terminator, which fit in hex[16].
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(bits));
        for (const char *prefix : {"$", "x", "X", "0x", "0X"})
            EXPECT_EQ(strToInt(std::string(prefix) + hex), value) << prefix << hex;
    }
}

} // namespace
} // namespace kandorex
