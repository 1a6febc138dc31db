/*
 * Fixes the results of small helpers for text fields, logarithms, statistics, comparisons,
 * colours, file types and sorting, with the odd cases their callers can meet. The field readers
 * are checked one by one and then against SplitFields, which has to agree with them. The
 * statistics and sorting tests share Slice, which builds arrays whose first index need not be 0.
 */
#include "common/ColourTable.h"
#include "common/Compare.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/FileTypes.h"
#include "common/Heapsort.h"
#include "common/LogScale.h"
#include "common/Statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

TEST(Fields, CountNumberAndText)
{
    // With a separator given, a run of blanks counts once, but two semicolons enclose an empty
    // field and a final one opens another: "1;2;" has 3 fields. An empty separator argument
    // accepts semicolons, tabs and NUL bytes.
    EXPECT_EQ(ContaCampi("  1;2;;4  ", ""), 4);
    EXPECT_EQ(ContaCampi("a  b   c", " "), 3);
    EXPECT_EQ(ContaCampi("", ""), 0);
    EXPECT_EQ(ContaCampi("   ", ""), 0);
    EXPECT_EQ(ContaCampi("1;2;", ";"), 3);
    EXPECT_EQ(ContaCampi("1\t2\t3", ""), 3);
    // The literal is in two pieces because \02 would be read as a single octal escape, and the
    // length is given because the string would otherwise end at the NUL.
    EXPECT_EQ(ContaCampi(std::string("1\0"
                                     "2",
                                     3),
                         ""),
              2);

    // The two readers differ on a leading separator: field 1 of ";5;6" is 5 as a number but empty
    // as text. The numeric reader also drops inner blanks, so "1 2" gives 12, and returns 0 for
    // text or a missing field, which a caller cannot tell from a real 0.
    EXPECT_EQ(CampoNumerico(";5;6", ";", 1), 5);
    EXPECT_EQ(CampoTesto(";5;6", ";", 1), "");
    EXPECT_EQ(CampoTesto(";5;6", ";", 2), "5");
    EXPECT_EQ(CampoNumerico("1 2", ";", 1), 12);
    EXPECT_EQ(CampoNumerico("abc;1", ";", 1), 0);
    EXPECT_EQ(CampoNumerico("7", "", 2), 0);
    EXPECT_EQ(CampoTesto("7", "", 2), "");
    EXPECT_EQ(CampoTesto("     ", "", 1), "0");
    EXPECT_EQ(CampoNumerico("", "", 1), 0);
    EXPECT_EQ(CampoNumerico("  7;;12; 3.5", "", 3), 12);
    EXPECT_EQ(CampoNumerico("  7;;12; 3.5", "", 4), 3.5);
    EXPECT_EQ(CampoNumerico("a   b   42", " ", 3), 42);
    EXPECT_EQ(CampoTesto("x\t y \tz", "", 2), "y");
}

// All the fields of a line at once are those the one-by-one readers give, in their count.
TEST(Fields, SplitFieldsAgreesWithTheOneByOneReaders)
{
    const std::vector<std::string> lines = {
        "  1 92 1 96 1 68 1 64 0.0282 0.0 1. 0.0 ",
        "1;2;;4",
        "  1;2;;4  ",
        "1;2;",
        "1 ; 2 ;  3",
        "x\t y \tz",
        "1\t2\t3",
        std::string("1\0"
                    "2",
                    3),
        "7",
        "   ",
        "",
    };
    for (const std::string& line : lines)
    {
        // The entry already there shows that SplitFields appends and does not clear. It also
        // shifts the new fields to start at index 1, matching the numbering of CampoTesto.
        std::vector<std::string_view> fields = {"kept"};
        const std::size_t count = SplitFields(line, fields);
        EXPECT_EQ(count, static_cast<std::size_t>(ContaCampi(line, ""))) << line;
        ASSERT_EQ(fields.size(), count + 1) << line;
        EXPECT_EQ(fields[0], "kept");
        for (std::size_t k = 1; k <= count; ++k)
        {
            EXPECT_EQ(std::string(fields[k]), CampoTesto(line, "", static_cast<int>(k)))
                << line << " field " << k;
        }
    }
}

// Only the letters a..z and A..Z change case, under any locale (the program reruns under an
// Italian one): UTF-8 bytes, digits and marks stay as they are.
TEST(Fields, AsciiCaseLeavesOtherBytesAlone)
{
    EXPECT_EQ(AsciiUpper("abc.bin xyz"), "ABC.BIN XYZ");
    EXPECT_EQ(AsciiLower("ABC.Bin *.TXT"), "abc.bin *.txt");
    EXPECT_EQ(AsciiUpper("perch\xc3\xa9 1;2"), "PERCH\xc3\xa9 1;2");
    EXPECT_EQ(AsciiLower("\xc3\x89T\xc3\x89"), "\xc3\x89t\xc3\x89");
    EXPECT_EQ(AsciiUpper(""), "");
}

TEST(LogScaleTest, BaseFollowsTheSwitch)
{
    EXPECT_DOUBLE_EQ(*LogScala(100, true), 2.0);
    EXPECT_NEAR(*AntiLogScala(2, true), 100.0, 1e-12);
    EXPECT_DOUBLE_EQ(*LogScala(1, false), 0.0);
    EXPECT_FALSE(LogScala(0, true).has_value());
    EXPECT_FALSE(LogScala(-1, false).has_value());
    // As an exponent 1000 overflows a double, whose limit is near 1.8e308, so no value is returned
    // instead of infinity.
    EXPECT_FALSE(AntiLogScala(1000, false).has_value());
}

// Puts the values in an array with inclusive bounds starting at `first`: six values from -2 occupy
// -2 to 3.
Array1<float> Slice(const std::vector<float>& values, int first)
{
    Array1<float> a(first, first + static_cast<int>(values.size()) - 1);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        a(first + static_cast<int>(i)) = values[i];
    }
    return a;
}

TEST(StatisticsTest, SlicesAndDegenerateCases)
{
    const Array1<float> a = Slice({2, 4, 4, 4, 5, 5, 7, 9}, 1);
    // The squared distances from the mean 5 add up to 32; divided by all 8 values, not 7, they
    // give 4, whose root is 2. The median of an even count is the mean of the middle pair, here 4
    // and 5.
    EXPECT_FLOAT_EQ(Media(a, 1, 8), 5);
    EXPECT_FLOAT_EQ(DeviazioneStandard(a, 1, 8), 2);
    EXPECT_FLOAT_EQ(Minimo(a, 1, 8), 2);
    EXPECT_FLOAT_EQ(Massimo(a, 1, 8), 9);
    EXPECT_FLOAT_EQ(Mediana(a, 1, 8, 2), 4.5f);
    for (auto f : {Media, DeviazioneStandard, Minimo, Massimo})
    {
        // A range whose end comes before its start is empty and gives the marker -999, not an
        // error. An index outside the array throws instead, as the last check of this test shows.
        EXPECT_EQ(f(a, 5, 4), -999.0f);
    }
    EXPECT_EQ(Mediana(a, 5, 4, 2), -999.0f);
    EXPECT_EQ(Media(a, 3, 3), 4);
    EXPECT_EQ(DeviazioneStandard(a, 3, 3), 0);
    EXPECT_EQ(Mediana(a, 8, 8, 2), 9);

    // The median looks only at its slice.
    const Array1<float> b = Slice({100, -1, -5, -3, -100}, 0);
    EXPECT_FLOAT_EQ(Mediana(b, 1, 3, 2), -3);
    const Array1<float> c = Slice({4, 2, 1, 3}, 0);
    EXPECT_FLOAT_EQ(Mediana(c, 0, 3, 2), 2.5f);

    // Nearly constant data: rounding must not give a NaN deviation.
    const Array1<float> d = Slice({0.3f, 0.3f, 0.3f}, 1);
    EXPECT_EQ(DeviazioneStandard(d, 1, 3), 0.0f);
    EXPECT_THROW(Media(a, 0, 3), RuntimeError);
}

TEST(CompareTest, ChoosesAndSwaps)
{
    EXPECT_EQ(Max3Var(3, 1, 2), 3);
    EXPECT_EQ(Min3Var(3, 1, 2), 1);
    EXPECT_EQ(MaxVar(2, 5), 5);
    EXPECT_EQ(MinVar(std::string("b"), std::string("a")), "a");
    // On ties the second argument is returned.
    const double zero = 0.0;
    const double negZero = -0.0;
    // 0.0 and -0.0 compare equal, so only the sign bit tells which argument came back.
    EXPECT_TRUE(std::signbit(MaxVar(zero, negZero)));
    int x = 1;
    int y = 2;
    ScambiaVar(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

TEST(ColourTableTest, ValueToColourAndComponents)
{
    TabellaColori t;
    for (int i = 0; i < 257; ++i)
    {
        t.At(2, i) = 1000 + i;
    }
    // The limits are passed upper first. The lower limit maps to entry 1, not 0, and values above
    // the upper one stop at entry 256. Equal limits or a table number out of range give colour 0.
    EXPECT_EQ(ColoreDaValore(t, 10, 0, 0, 2), 1001);
    EXPECT_EQ(ColoreDaValore(t, 10, 0, 99, 2), 1256);
    EXPECT_EQ(ColoreDaValore(t, 10, 0, 5, 2), 1128);
    EXPECT_EQ(ColoreDaValore(t, 10, 10, 5, 2), 0);
    EXPECT_EQ(ColoreDaValore(t, 10, 0, 5, 6), 0);
    EXPECT_EQ(ColoreDaValore(t, 10, 0, 5, -1), 0);
    // Tables are stored one after another, 257 entries each, so entry 2 of table 2 is at 2 + 514 =
    // 516.
    EXPECT_EQ(t.Colori[2 + 257 * 2], 1002);
    EXPECT_THROW(t.At(6, 0), RuntimeError);

    std::int16_t r = 0;
    std::int16_t g = 0;
    std::int16_t b = 0;
    // Red is in the lowest byte and blue in the third, the reverse of the usual web notation.
    ScomponiRGB(0x123456, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
    ScomponiRGB(-1, r, g, b);
    EXPECT_EQ(b, 0);
}

TEST(FileTypesTest, CodesToExtensions)
{
    EXPECT_EQ(EstensioneFile(1), "BIN");
    EXPECT_EQ(EstensioneFile(3), "RSVX");
    EXPECT_EQ(EstensioneFile(13), "BMP");
    EXPECT_EQ(EstensioneFile(0), "");
    EXPECT_EQ(EstensioneFile(14), "");
}

struct Tagged
{
    int key;
    char name;
};

// Sorts a copy by key alone and returns the names in their new order, which makes the order of
// equal keys visible.
std::string SortedNames(std::vector<Tagged> items)
{
    HeapsortSteps(items, [](const Tagged& t) { return t.key; });
    std::string names;
    for (const auto& t : items)
    {
        names += t.name;
    }
    return names;
}

// The order of ties is part of the expected result: a stable sort would give "bdac" where "dbca"
// is required, so swapping in another algorithm breaks this test.
TEST(HeapsortTest, FollowsTheHeapStepsIncludingTies)
{
    EXPECT_EQ(SortedNames({{3, 'a'}, {1, 'b'}, {2, 'c'}, {4, 'd'}, {5, 'e'}}), "bcade");
    // Equal keys come out in the heap's own order, not a stable one.
    EXPECT_EQ(SortedNames({{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}), "dbca");
    EXPECT_EQ(SortedNames({{1, 'a'}}), "a");
    EXPECT_EQ(SortedNames({}), "");

    // Sorting must work from the array's own lower bound, here -2, and leave that bound unchanged.
    Array1<float> v = Slice({5, -1, 3, 3, 0, 2}, -2);
    OrdinaVettore(v);
    EXPECT_EQ(v.Lower(), -2);
    const std::vector<float> sorted(v.begin(), v.end());
    EXPECT_EQ(sorted, (std::vector<float>{-1, 0, 2, 3, 3, 5}));
}

} // namespace
} // namespace resivo
