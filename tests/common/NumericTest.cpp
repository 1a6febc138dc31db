/*
 * Rounding rules, narrowing conversions and checked arithmetic are tested at the edges of their
 * ranges, together with the error type that reports their failures. A failing operation must throw
 * a RuntimeError whose kind tells the cause; it may not return a wrapped or infinite value. The
 * failing calls are stored as lambdas, so that each runs inside the try block of its loop and one
 * table can cover many functions.
 */
#include "common/Numeric.h"
#include "common/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace resivo
{
namespace
{

TEST(Rounding, HalfToEvenAndOtherRules)
{
    struct Case
    {
        double x;
        double even;
        double away;
        double floor;
        double fix;
    };
    // The halves tell the rules apart: 2.5 goes to 2 by the even rule and to 3 away from zero, and
    // -2.5 gives -3 from Int but -2 from Fix. The -0.0 entries equal 0.0 in a comparison, so the
    // sign of a zero result is not checked.
    const std::vector<Case> cases = {
        {3.5, 4, 4, 3, 3}, {-2.5, -2, -3, -3, -2}, {62.5, 62, 63, 62, 62},       {2.5, 2, 3, 2, 2},
        {0.5, 0, 1, 0, 0}, {1.5, 2, 2, 1, 1},      {-0.4, -0.0, -0.0, -1, -0.0}, {2.6, 3, 3, 2, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RoundHalfEven(c.x), c.even) << c.x;
        EXPECT_EQ(RoundHalfAway(c.x), c.away) << c.x;
        EXPECT_EQ(Int(c.x), c.floor) << c.x;
        EXPECT_EQ(Fix(c.x), c.fix) << c.x;
    }
}

TEST(Conversions, CheckedNarrowing)
{
    EXPECT_EQ(ToInt16(3.5), 4);
    // The range is checked after rounding: -32768.4 lies below the smallest value but rounds to it
    // and is accepted.
    EXPECT_EQ(ToInt16(-32768.4), -32768);
    EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
    EXPECT_EQ(ToSingle(1.5), 1.5f);
}

TEST(Conversions, OverflowIsAnErrorNeverAWrap)
{
    // The results lie just or far outside the range: 200 * 200 is 40000, above 32767, and
    // -2147483647 - 2 is one below the smallest 32-bit value. NaN compares false with every bound,
    // so a range check has to be written to reject it.
    const std::vector<std::function<void()>> overflows = {
        [] { ToInt16(40000); },
        [] { ToInt16(32767.5); }, // rounds to 32768
        [] { ToInt16(-32769); },
        [] { ToInt32(3e9); },
        [] { ToInt32(std::numeric_limits<double>::quiet_NaN()); },
        [] { ToSingle(1e39); },
        [] { AddInt16(32767, 1); },
        [] { MulInt16(200, 200); },
        [] { SubInt32(-2147483647, 2); },
    };
    for (std::size_t i = 0; i < overflows.size(); ++i)
    {
        try
        {
            overflows[i]();
            ADD_FAILURE() << "case " << i << " did not raise";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::Overflow) << "case " << i;
        }
    }
    EXPECT_EQ(AddInt16(32766, 1), 32767);
}

TEST(Conversions, TwoDecimalSpacing)
{
    // 2.125f is an exact tie and goes to the even 2.12.
    EXPECT_EQ(RoundToHundredths(2.125f), 2.12f);
    // 2.135f is slightly below 2.135 and must go down. Multiplied by 100 in single precision it
    // would become exactly 213.5 and round to 214, so this row fails if the product is not formed
    // more precisely.
    EXPECT_EQ(RoundToHundredths(2.135f), 2.13f);
    EXPECT_EQ(RoundToHundredths(7.0f / 3.0f), 2.33f);
    EXPECT_EQ(RoundToHundredths(3.0f), 3.0f);
}

TEST(CheckedArithmetic, FailuresAreTypedErrors)
{
    struct Case
    {
        std::function<void()> call;
        ErrorKind kind;
    };
    // A quotient of 1e318 is beyond the double range and counts as overflow, whereas Log(0) is
    // reported as a bad argument and not as an infinite result.
    const std::vector<Case> cases = {
        {[] { Divide(1, 0); }, ErrorKind::DivisionByZero},
        {[] { Divide(1e308, 1e-10); }, ErrorKind::Overflow},
        {[] { Sqrt(-1); }, ErrorKind::InvalidArgument},
        {[] { Log(0); }, ErrorKind::InvalidArgument},
        {[] { Log(-3); }, ErrorKind::InvalidArgument},
        {[] { Exp(1000); }, ErrorKind::Overflow},
        {[] { CheckFinite(std::numeric_limits<double>::infinity()); }, ErrorKind::Overflow},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        try
        {
            cases[i].call();
            ADD_FAILURE() << "case " << i << " did not raise";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), cases[i].kind) << "case " << i;
        }
    }
    EXPECT_DOUBLE_EQ(Divide(1, 4), 0.25);
    EXPECT_DOUBLE_EQ(Sqrt(9), 3);
    EXPECT_DOUBLE_EQ(Log(1), 0);
    EXPECT_DOUBLE_EQ(Exp(0), 1);
}

TEST(RuntimeErrorTest, CarriesKindDescriptionAndFile)
{
    const RuntimeError e(ErrorKind::CannotOpen, "No such file", "/d/a.bin");
    EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
    EXPECT_EQ(e.FileName(), "/d/a.bin");
    EXPECT_STREQ(e.what(), "Cannot open file: No such file (/d/a.bin)");
    // A file name can be added afterwards to an error that was built without one.
    EXPECT_EQ(RuntimeError(ErrorKind::Overflow, "x").WithFile("f").FileName(), "f");
    // A NUL quoted from a file does not cut the message short of the file's name.
    const std::string description = "number too large: 9E9" + std::string(1, '\0') + "x";
    const RuntimeError quoted(ErrorKind::Overflow, description, "/d/a.CTL");
    // what() returns a C string, which a raw NUL would end; it is therefore shown as \0, while
    // Description() keeps the original byte.
    EXPECT_STREQ(quoted.what(), "Overflow: number too large: 9E9\\0x (/d/a.CTL)");
    EXPECT_EQ(quoted.Description(), description);
}

// A refusal that quotes a file's bytes shows its control characters and the bytes that are
// no part of a UTF-8 character as escapes; whole UTF-8 characters stay.
TEST(RuntimeErrorTest, RaiseShowsRawBytesAsEscapes)
{
    try
    {
        // The literal is split after \x0B because a hexadecimal escape takes in every hex digit
        // that follows, and the 2 would become part of it.
        Raise(ErrorKind::InvalidArgument,
              "field \"1\x0B"
              "2\f\x1B[2J\xFF\xC2\xA0\xCE\xA7\"",
              "/d/a.CTL");
    }
    catch (const RuntimeError& e)
    {
        // Unlike the constructor, Raise stores the description already escaped. \xFF can't occur
        // in UTF-8 and is escaped; the two-byte characters after it are kept.
        EXPECT_EQ(e.Description(), "field \"1\\x0B2\\x0C\\x1B[2J\\xFF\xC2\xA0\xCE\xA7\"");
        EXPECT_EQ(e.FileName(), "/d/a.CTL");
    }
}

TEST(PassOverTest, FailingStepIsPassedOver)
{
    int done = 0;
    // The first step counts once and then throws, so its second increment is not reached; the next
    // step brings the count to 2. A count of 3 would mean that the failing step had run on.
    EXPECT_FALSE(PassOver(
        [&]
        {
            ++done;
            Divide(1, 0);
            ++done;
        }));
    EXPECT_TRUE(PassOver([&] { ++done; }));
    EXPECT_EQ(done, 2);
}

} // namespace
} // namespace resivo
