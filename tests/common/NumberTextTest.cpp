/*
 * Tables of inputs and expected results pin down how text is read leniently into a number and how
 * a number is written back, either in one of four plain forms or through a digit pattern. Reading
 * and writing are tested separately, so no expected value depends on a round trip. Most tests loop
 * over a table and stream the input into the failure message, which tells which row broke.
 */
#include "common/NumberText.h"
#include "common/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

struct ReadCase
{
    const char* text;
    double expected;
};

TEST(LeadingNumber, ReadsTheLeadingNumberLeniently)
{
    // Blanks, tabs and line feeds inside a number are skipped ("1 2" gives 12), while a comma or a
    // second point ends it. D works like E, so "1.5D2" is 1.5 * 100 = 150, and an exponent without
    // digits is dropped. &O and &H read octal and hexadecimal: &O17 is 8 + 7 = 15. A number too
    // small for a double becomes 0 without an error.
    const std::vector<ReadCase> cases = {
        {"", 0},        {"abc", 0},       {"12", 12},       {"  -2.5xyz", -2.5},
        {" - 5", -5},   {"1 2", 12},      {"1\t2\n3", 123}, {"1,5", 1},
        {".5", 0.5},    {"-.25", -0.25},  {"+7", 7},        {"1.2.3", 1.2},
        {"1.5D2", 150}, {"1.5d-1", 0.15}, {"2E3", 2000},    {"2E", 2},
        {"2E+", 2},     {"&O17", 15},     {"&H1F", 31},     {"&hff", 255},
        {"&Z1", 0},     {"1E-400", 0},    {"-", 0},         {".", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(LeadingNumber, NumberBeyondDoubleRangeIsOverflow)
{
    // Digits alone, without a point or an exponent, too: 309 and 400 nines read as 0 once.
    const std::string nines309(309, '9');
    const std::string nines400 = "-" + std::string(400, '9');
    // "123456789E305" has an exponent within range, but its nine digits bring it to about 1.2E313,
    // so the check must cover the whole value.
    for (const std::string& text :
         {std::string("1E400"), std::string("-1E400"), std::string("123456789E305"), nines309,
          nines400, nines309 + ".5"})
    {
        try
        {
            LeadingNumber(text);
            FAIL() << text << " did not raise";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::Overflow) << text;
        }
    }
}

TEST(NumberText, SingleFormsKeepSevenDigits)
{
    struct Case
    {
        float value;
        const char* list;
    };
    // Seven digits decide the form: 1234567 fits and stays plain, while 12345678 is rounded to
    // 1.234568 and gets an exponent. Negative zero loses its sign.
    const std::vector<Case> cases = {
        {0.01f, " .01 "},
        {-100.0f, "-100 "},
        {2.0f, " 2 "},
        {1E7f, " 1E+07 "},
        {12345678.0f, " 1.234568E+07 "},
        {1.0f / 3.0f, " .3333333 "},
        {0.5f, " .5 "},
        {-0.5f, "-.5 "},
        {1234567.0f, " 1234567 "},
        {0.0001f, " .0001 "},
        {0.00001f, " 1E-05 "},
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ListText(c.value), c.list) << c.value;
    }
}

TEST(NumberText, DoubleKeepsFifteenDigits)
{
    EXPECT_EQ(ListText(1.0 / 3.0), " .333333333333333 ");
    EXPECT_EQ(ListText(0.01), " .01 ");
    EXPECT_EQ(ListText(1E100), " 1E+100 ");
    EXPECT_EQ(ListText(42), " 42 ");
    EXPECT_EQ(ListText(-1), "-1 ");
}

TEST(NumberText, FourFormsOfOneValue)
{
    // A number that is not negative gets a blank in place of the sign in SignedText and ListText,
    // and ListText adds a blank at the end. Only PlainText puts a 0 before a leading point.
    EXPECT_EQ(SignedText(0.5f), " .5");
    EXPECT_EQ(ListText(0.5f), " .5 ");
    EXPECT_EQ(TrimmedText(0.5f), ".5");
    EXPECT_EQ(PlainText(0.5f), "0.5");
    EXPECT_EQ(SignedText(-2.5), "-2.5");
    EXPECT_EQ(TrimmedText(-2.5), "-2.5");
    EXPECT_EQ(PlainText(-0.5), "-0.5");
    EXPECT_EQ(SignedText(12), " 12");
    EXPECT_EQ(PlainText(12.0f), "12");
    EXPECT_EQ(PlainText(1E7f), "1E+07");
}

struct PatternCase
{
    double value;
    const char* pattern;
    const char* expected;
};

TEST(FormatPattern, DoublePatterns)
{
    // A 0 forces a digit, a # shows one only if needed, and the point stays even with nothing
    // after it (250 gives "250."). Rounding comes before the sign and the exponent are settled:
    // -0.04 becomes "0.0" without a minus, and 9.9996 carries over to "1.000E+01".
    const std::vector<PatternCase> cases = {
        {0.5, "####.###", ".5"},
        {250, "#####0.##", "250."},
        {-3, "###0.0####", "-3.0"},
        {1, "######0.0#", "1.0"},
        {0.5, "#0.00##", "0.50"},
        {1234.5678, "######0.0#", "1234.57"},
        {125.66, "0.000E+00", "1.257E+02"},
        {5, "00", "05"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {5, "#####0.#####", "5."},
        {100, "##0.#####", "100."},
        {0.5, "#######0.0#", "0.5"},
        {3.14159, "#####0.0#", "3.14"},
        {-0.001, "0.0", "0.0"},
        {-0.04, "#0.0", "0.0"},
        {0.05, "#0.0", "0.1"},
        {9.9996, "0.000E+00", "1.000E+01"},
        {0, "0.000E+00", "0.000E+00"},
        {0.00012, "0.000E+00", "1.200E-04"},
        {2, "0.000E+00", "2.000E+00"},
        {0, "######0.0#", "0.0"},
        {0, "####.###", "."},
        {999.996, "##0.00", "1000.00"},
        {12.5, "Value 0.0 m", "Value 12.5 m"},
        {1E-320, "0.00", "0.00"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected)
            << c.value << " with \"" << c.pattern << "\"";
    }
}

TEST(FormatPattern, SingleRoundsOnItsSevenDigitForm)
{
    // 2.135f is 2.13499999..., but its seven-digit form 2.135 rounds half away from zero.
    EXPECT_EQ(FormatPattern(2.135f, "0.00"), "2.14");
    EXPECT_EQ(FormatPattern(0.05f * 100.0f, "####0.####"), "5.");
    // The single is cut to .3333333 first, so the eighth decimal is a filled-in 0.
    EXPECT_EQ(FormatPattern(1.0f / 3.0f, "0.00000000"), "0.33333330");
    EXPECT_EQ(FormatPattern(7, "000"), "007");
    EXPECT_EQ(FormatPattern(1.5, ""), "1.5");
}

} // namespace
} // namespace resivo
