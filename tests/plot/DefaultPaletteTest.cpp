/*
 * Checks the built-in palette after unpacking its packed colours with ScomponiRGB. One test pins
 * the exact colours at both ends of its five pieces; the other walks through every entry and
 * checks that within a piece a single component moves while another stays full and the third stays
 * 0.
 */
#include "plot/DefaultPalette.h"
#include "common/ColourTable.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace resivo
{
namespace
{

struct Rgb3
{
    int R;
    int G;
    int B;
};

Rgb3 Split(std::int32_t c)
{
    std::int16_t r = 0;
    std::int16_t g = 0;
    std::int16_t b = 0;
    ScomponiRGB(c, r, g, b);
    return {r, g, b};
}

TEST(DefaultPaletteTest, PieceEndsHoldExactly)
{
    struct Case
    {
        int Entry;
        Rgb3 Expected;
    };
    const Case cases[] = {
        {0, {120, 0, 254}},   {28, {3, 0, 254}},  {29, {0, 6, 254}},  {85, {0, 249, 254}},
        {86, {0, 254, 250}},  {142, {0, 255, 4}}, {143, {5, 255, 0}}, {199, {249, 255, 0}},
        {200, {255, 252, 0}}, {256, {255, 9, 0}},
    };
    const auto& palette = DefaultPalette();
    for (const Case& c : cases)
    {
        const Rgb3 got = Split(palette[c.Entry]);
        EXPECT_EQ(got.R, c.Expected.R) << "entry " << c.Entry;
        EXPECT_EQ(got.G, c.Expected.G) << "entry " << c.Entry;
        EXPECT_EQ(got.B, c.Expected.B) << "entry " << c.Entry;
    }
}

TEST(DefaultPaletteTest, EachPieceMovesOneComponentSteadilyBesideAFullOne)
{
    struct Piece
    {
        int First;
        int Last;
        int Moving; // 0 red, 1 green, 2 blue
        int Full;
        int Direction; // +1 rises, -1 falls
    };
    const Piece pieces[] = {
        {0, 28, 0, 2, -1},   {29, 85, 1, 2, 1},    {86, 142, 2, 1, -1},
        {143, 199, 0, 1, 1}, {200, 256, 1, 0, -1},
    };
    const auto& palette = DefaultPalette();
    int repeats = 0;
    for (int i = 1; i <= 256; ++i)
    {
        repeats += palette[i] == palette[i - 1] ? 1 : 0;
    }
    // Pins how many entries equal the one before them: entries 1 and 2 give two of the 22, the
    // rest lie further on.
    EXPECT_EQ(repeats, 22);
    EXPECT_EQ(palette[1], palette[0]);
    EXPECT_EQ(palette[2], palette[0]);

    for (const Piece& p : pieces)
    {
        for (int i = p.First; i <= p.Last; ++i)
        {
            const Rgb3 c = Split(palette[i]);
            const int v[3] = {c.R, c.G, c.B};
            // The indices 0, 1 and 2 sum to 3, so the remaining one is 3 minus the other two: red
            // moving and blue full leave 3 - 0 - 2 = 1, green.
            const int third = 3 - p.Moving - p.Full;
            EXPECT_TRUE(v[p.Full] == 254 || v[p.Full] == 255) << "entry " << i;
            EXPECT_EQ(v[third], 0) << "entry " << i;
            // Entry 0 has no predecessor, and at a later join the moving component changes, so
            // steps are taken only within a piece.
            if (i > p.First)
            {
                const Rgb3 prev = Split(palette[i - 1]);
                const int before[3] = {prev.R, prev.G, prev.B};
                const int step = (v[p.Moving] - before[p.Moving]) * p.Direction;
                EXPECT_GE(step, 0) << "entry " << i;
                EXPECT_LE(step, 9) << "entry " << i;
            }
        }
    }
}

} // namespace
} // namespace resivo
