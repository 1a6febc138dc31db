/*
 * Checks the 256-column colour strips and what is made from them or read into them. The built-in
 * strips are compared with known colours, then turned into table scales: 1 to 4 copy the strips, 0
 * holds band means and 5 comes from the tent rule. The remaining tests change strips by painting
 * columns, taking an image or loading a file, which is tried as a text list of colours before it
 * is treated as an image. Strip columns and table entries count from 1, with table entry 0 kept
 * black.
 */
#include "shell/ColourStrips.h"

#include "common/Error.h"
#include "platform/RecordingPicture.h"
#include "shell/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

// One row of expectations: Rgb[s] holds red, green and blue of strip s + 1 at this column.
struct Listed
{
    int Column;
    int Rgb[4][3];
};

// The colours the built-in strips pass through, strips 1 to 4.
const Listed kListed[] = {
    {1, {{120, 0, 254}, {124, 0, 255}, {187, 0, 186}, {15, 71, 198}}},
    {33, {{0, 20, 255}, {124, 0, 255}, {122, 0, 214}, {44, 110, 205}}},
    {65, {{0, 158, 254}, {16, 0, 255}, {50, 0, 238}, {128, 193, 224}}},
    {97, {{0, 254, 205}, {0, 119, 255}, {0, 60, 255}, {226, 241, 242}}},
    {129, {{0, 254, 62}, {0, 254, 255}, {0, 255, 255}, {217, 245, 223}}},
    {161, {{82, 254, 0}, {0, 254, 125}, {0, 255, 48}, {228, 245, 188}}},
    {193, {{222, 255, 0}, {91, 254, 0}, {133, 255, 0}, {245, 190, 158}}},
    {225, {{255, 144, 0}, {254, 131, 0}, {255, 184, 28}, {243, 120, 116}}},
    {256, {{255, 5, 0}, {255, 5, 0}, {255, 0, 0}, {240, 58, 56}}},
};

TEST(ColourStripsTest, BuiltInStripsPassThroughTheirListedColours)
{
    const ColourStrips strips = BuiltInStrips();
    for (const Listed& listed : kListed)
    {
        for (int s = 0; s < 4; ++s)
        {
            const int* c = listed.Rgb[s];
            EXPECT_EQ(strips[s].Column(listed.Column), Rgb(c[0], c[1], c[2]))
                << "strip " << s + 1 << " column " << listed.Column;
        }
    }
    // Strip 2 holds violet over its first 38 columns and red over its last 18.
    for (int i = 1; i <= 38; ++i)
    {
        EXPECT_EQ(strips[1].Column(i), Rgb(124, 0, 255)) << i;
    }
    // Column 39 must already differ, which pins the end of the violet run exactly.
    EXPECT_NE(strips[1].Column(39), Rgb(124, 0, 255));
    for (int i = 239; i <= 256; ++i)
    {
        EXPECT_EQ(strips[1].Column(i), Rgb(255, 5, 0)) << i;
    }
    // The last 18 columns start at 256 - 18 + 1 = 239, so 238 must still have another colour.
    EXPECT_NE(strips[1].Column(238), Rgb(255, 5, 0));
}

TEST(ColourStripsTest, BuiltInStripsChangeSmoothly)
{
    const ColourStrips strips = BuiltInStrips();
    for (int s = 0; s < 4; ++s)
    {
        for (int i = 2; i <= 256; ++i)
        {
            std::int16_t r0, g0, b0, r1, g1, b1;
            ScomponiRGB(strips[s].Column(i - 1), r0, g0, b0);
            ScomponiRGB(strips[s].Column(i), r1, g1, b1);
            // The step is the largest change of a single channel, not the sum: from (250, 0, 0) to
            // (255, 5, 0) it is 5.
            const int step = std::max({std::abs(r1 - r0), std::abs(g1 - g0), std::abs(b1 - b0)});
            EXPECT_LE(step, 10) << "strip " << s + 1 << " column " << i;
        }
    }
}

TEST(ColourStripsTest, TablesFromTheBuiltInStrips)
{
    TabellaColori tabella;
    // A filler colour makes entries that nobody writes stand out. Entry 0 of each scale is then
    // set to black by hand, so the later check shows that filling the table leaves it black.
    tabella.Colori.fill(0x123456);
    for (int s = 0; s < TabellaColori::kScales; ++s)
    {
        tabella.At(s, 0) = 0;
    }
    const ColourStrips strips = BuiltInStrips();
    CaricaTabellaColori(strips, tabella);
    // Scale 5 has its own source and is filled separately. With a null picture the table is
    // written and nothing is drawn.
    DisegnaScalaRGB({40, 128, 0, 255, 200, 50}, tabella, nullptr);

    for (int s = 0; s < TabellaColori::kScales; ++s)
    {
        EXPECT_EQ(tabella.At(s, 0), 0) << "entry 0 of scale " << s << " is black";
    }
    for (int i = 1; i <= 256; ++i)
    {
        for (int s = 1; s <= 4; ++s)
        {
            ASSERT_EQ(tabella.At(s, i), strips[s - 1].Column(i)) << s << " " << i;
        }
    }
    // Scale 0 has 256 / 8 = 32 entries per band: the first covers 1 to 32, the last 225 to 256,
    // and the entries of a band share one mean colour.
    const int bands[8][3] = {{55, 1, 254},  {0, 89, 254},  {0, 221, 246}, {0, 254, 135},
                             {22, 254, 14}, {151, 254, 0}, {250, 213, 0}, {254, 74, 0}};
    for (int band = 0; band < 8; ++band)
    {
        const Colour mean = Rgb(bands[band][0], bands[band][1], bands[band][2]);
        for (int i = band * 32 + 1; i <= band * 32 + 32; ++i)
        {
            EXPECT_EQ(tabella.At(0, i), mean) << "band " << band + 1 << " entry " << i;
        }
    }
}

TEST(ColourStripsTest, ScaleZeroBandsAreMeansWithTheRemainderDropped)
{
    // A new strip is black throughout, so the one column painted below is the whole sum of its
    // band.
    ColourStrips strips;
    // Band 1 of strip 1: 31 columns of (0, 0, 0) and one of (63, 64, 255): means 1, 2, 7.
    strips[0].PaintColumn(5, Rgb(63, 64, 255));
    TabellaColori tabella;
    CaricaTabellaColori(strips, tabella);
    // Each channel is divided on its own: 63 / 32 = 1.97 gives 1, 64 / 32 gives 2 and 255 / 32 =
    // 7.97 gives 7. Rounding would give 2, 2 and 8.
    EXPECT_EQ(tabella.At(0, 1), Rgb(1, 2, 7));
    EXPECT_EQ(tabella.At(0, 32), Rgb(1, 2, 7));
    EXPECT_EQ(tabella.At(0, 33), 0);
}

TEST(ColourStripsTest, TentRule)
{
    struct Case
    {
        int A, B;
        std::vector<std::pair<int, int>> KValue;
    };
    // Between A and B the value is four times the distance to the nearer end, capped at 255. For
    // 40 and 128 it peaks at k = 84 with 4 x 44 = 176, and for 0 and 255 the cap starts at k = 64,
    // where 4 x 64 = 256. With A above B the tent wraps round the ends of the range; with A equal
    // to B it is 0.
    const Case cases[] = {
        {40, 128, {{0, 0}, {40, 0}, {41, 4}, {84, 176}, {85, 172}, {127, 4}, {128, 0}, {255, 0}}},
        {0, 255, {{0, 0}, {1, 4}, {63, 252}, {64, 255}, {191, 255}, {192, 252}, {255, 0}}},
        {200, 50, {{0, 200}, {50, 0}, {51, 0}, {199, 0}, {200, 0}, {255, 220}}},
        {90, 90, {{0, 0}, {89, 0}, {90, 0}, {91, 0}, {255, 0}}},
    };
    for (const Case& c : cases)
    {
        for (const auto& [k, value] : c.KValue)
        {
            EXPECT_EQ(TentValue(c.A, c.B, k), value) << c.A << "," << c.B << " k=" << k;
        }
    }
    // The full rules of the wrapping case, and a tent that is 0 everywhere.
    for (int k = 0; k <= 255; ++k)
    {
        const int wrapped = k <= 50 ? 4 * (50 - k) : k >= 200 ? 4 * (k - 200) : 0;
        EXPECT_EQ(TentValue(200, 50, k), wrapped) << k;
        EXPECT_EQ(TentValue(0, 255, k), k <= 63 ? 4 * k : k <= 191 ? 255 : 4 * (255 - k)) << k;
        EXPECT_EQ(TentValue(17, 17, k), 0) << k;
    }
}

TEST(ColourStripsTest, CustomScaleIsStoredAndDrawn)
{
    TabellaColori tabella;
    RecordingPicture preview(256, 128);
    // The six numbers are the A and B of red, green and blue in turn; blue, 200 to 50, is the
    // wrapping pair.
    DisegnaScalaRGB({40, 128, 0, 255, 200, 50}, tabella, &preview);
    // Entry k + 1 holds the colour for k. Here red is 4 x (84 - 40) = 176, green is capped at 255,
    // and blue is 0 because 84 lies between 50 and 200.
    EXPECT_EQ(tabella.At(5, 85), Rgb(176, 255, 0)) << "k = 84";
    EXPECT_EQ(tabella.At(5, 1), Rgb(0, 0, 200));
    // For k = 255 only blue remains: 4 x (255 - 200) = 220.
    EXPECT_EQ(tabella.At(5, 256), Rgb(0, 0, 220));
    EXPECT_EQ(tabella.At(5, 0), 0);

    EXPECT_EQ(preview.ScaleLeft(), 0);
    // A top of 255 with a negative height puts 0 at the bottom, so larger channel values are drawn
    // higher.
    EXPECT_EQ(preview.ScaleTop(), 255);
    EXPECT_EQ(preview.ScaleWidth(), 256);
    EXPECT_EQ(preview.ScaleHeight(), -255);
    const auto calls = preview.Calls();
    // One clearing call comes first, then four calls for each of the 256 values of k; the index
    // below skips the clearing and 84 such groups.
    ASSERT_EQ(calls.size(), 1u + 256 * 4);
    EXPECT_EQ(calls[0].Kind, RecordingPicture::CallKind::Cls);
    // For k = 84: the band, then blue, green and red points on their curves.
    const auto* k84 = &calls[1 + 84 * 4];
    EXPECT_EQ(k84[0].Kind, RecordingPicture::CallKind::Line);
    EXPECT_EQ(k84[0].Coordinates, (std::vector<double>{84, 100, 84, 150}));
    EXPECT_EQ(k84[0].Painted, Rgb(176, 255, 0));
    EXPECT_EQ(k84[1].Coordinates, (std::vector<double>{84, 0}));
    EXPECT_EQ(k84[1].Painted, Rgb(0, 0, 255));
    EXPECT_EQ(k84[2].Coordinates, (std::vector<double>{84, 255}));
    EXPECT_EQ(k84[2].Painted, Rgb(0, 255, 0));
    EXPECT_EQ(k84[3].Coordinates, (std::vector<double>{84, 176}));
    EXPECT_EQ(k84[3].Painted, Rgb(255, 0, 0));
    // The band reads back in the middle of the preview.
    EXPECT_EQ(preview.Point(84, 125), Rgb(176, 255, 0));
}

TEST(ColourStripsTest, StripColumns)
{
    ColourStrip strip = BuiltInStrip(3);
    const ColourStrip before = strip;
    strip.PaintColumn(10, Rgb(1, 2, 3));
    strip.PaintColumn(11, -1);
    // 16777216 is one more than the largest 24-bit colour, so this checks the upper bound as -1
    // checks the lower.
    strip.PaintColumn(12, 16777216);
    // Painting outside columns 1 to 256 is ignored silently, whereas reading there raises an
    // error, as the last checks show.
    strip.PaintColumn(0, Rgb(9, 9, 9));
    strip.PaintColumn(257, Rgb(9, 9, 9));
    EXPECT_EQ(strip.Column(10), Rgb(1, 2, 3));
    EXPECT_EQ(strip.Column(11), 0) << "colours out of range paint black";
    EXPECT_EQ(strip.Column(12), 0);
    EXPECT_EQ(strip.Column(9), before.Column(9)) << "unpainted columns keep the built-in image";
    EXPECT_EQ(strip.Column(256), before.Column(256));
    EXPECT_THROW((void)strip.Column(0), RuntimeError);
    EXPECT_THROW((void)strip.Column(257), RuntimeError);
    EXPECT_THROW((void)BuiltInStrip(5), RuntimeError);
}

TEST(ColourStripsTest, AnImageIsScaledToTheColumnsAndReadOneThirdDown)
{
    // 512 x 30 pixels: column i of the strip covers pixels 2i - 2 and 2i - 1. Rows 0..9
    // are grey, rows 10.. hold the colours.
    RecordingPicture image(512, 30);
    image.Box(0, 0, 511, 29, Rgb(128, 128, 128), true);
    for (int px = 0; px < 512; ++px)
    {
        // Both pixels of a column share red and green and differ only in blue, 0 for the even
        // pixel and 255 for the odd one, so blue tells which was read.
        image.Line(px, 10, px, 29, Rgb(px / 2, 255 - px / 2, px % 2 == 0 ? 0 : 255));
    }
    image.SetScale(1, 1, 256, 3);
    ColourStrip strip;
    strip.TakeImage(image);
    for (int i = 1; i <= 256; ++i)
    {
        // For i = 10 the pixels are 18 and 19: red is 19 / 2 = 9 and green 255 - 9 = 246. Blue 255
        // means the right-hand pixel counts, and grey would mean a row above 30 / 3 = 10 was read.
        ASSERT_EQ(strip.Column(i), Rgb(i - 1, 256 - i, 255)) << i;
    }

    // Three pixels for 256 columns give 85.33 columns each, so the first pixel reaches column 85
    // and column 86 already shows the second.
    RecordingPicture narrow(3, 3);
    narrow.Box(0, 0, 0, 2, Rgb(255, 0, 0), true);
    narrow.Box(1, 0, 2, 2, Rgb(0, 0, 255), true);
    strip.TakeImage(narrow);
    EXPECT_EQ(strip.Column(1), Rgb(255, 0, 0));
    EXPECT_EQ(strip.Column(85), Rgb(255, 0, 0));
    EXPECT_EQ(strip.Column(86), Rgb(0, 0, 255));
    EXPECT_EQ(strip.Column(256), Rgb(0, 0, 255));
}

TEST(ColourStripsTest, PaintStripFillsThePicture)
{
    const ColourStrip strip = BuiltInStrip(1);
    RecordingPicture picture(256, 12);
    PaintStrip(strip, picture);
    for (int i = 1; i <= 256; ++i)
    {
        ASSERT_EQ(picture.Point(i - 1, 0), strip.Column(i)) << i;
        ASSERT_EQ(picture.Point(i - 1, 11), strip.Column(i)) << i;
    }
    // Drawn the other way, the strip reads back from the picture.
    ColourStrip copy;
    // The picture is 256 pixels wide, one per column, so nothing is lost to scaling and the copy
    // must be equal.
    copy.TakeImage(picture);
    EXPECT_EQ(copy, strip);
}

TEST(ColourListTest, OneColourPerPiece)
{
    // The empty piece after the final line break counts too and gives 0.
    EXPECT_EQ(ParseColourList("255\r\n65280\r\n"), (std::vector<Colour>{255, 65280, 0}));
    // Only the number before the semicolon is used, a fraction becomes a whole number and text
    // that is no number gives 0.
    EXPECT_EQ(ParseColourList(" 16711680 ; 5\r\n2.5\r\nx"), (std::vector<Colour>{16711680, 2, 0}));
    EXPECT_EQ(ParseColourList("1\n2\n3"), (std::vector<Colour>{1, 2, 3}));
    // Numbers too large for a colour give 0, while a negative one is kept here and turns black
    // only when painted.
    EXPECT_EQ(ParseColourList("1E+12\r\n1e999\r\n-7"), (std::vector<Colour>{0, 0, -7}));
}

// Each test starts from built-in strip 2 and keeps an unchanged copy of it, so columns a file does
// not reach can be compared. The surface receives files loaded as images.
class LoadColourFileTest : public ::testing::Test
{
protected:
    test::TempFolder folder_{"colour_file"};
    ColourStrip strip_ = BuiltInStrip(2);
    const ColourStrip builtIn_ = BuiltInStrip(2);
    RecordingPicture surface_{256, 24};
};

TEST_F(LoadColourFileTest, AHundredLineFileRecoloursItsColumnsAndOneBlackAfter)
{
    std::string text;
    for (int j = 1; j <= 100; ++j)
    {
        text += std::to_string(Rgb(j, 2 * j, 3)) + "\r\n";
    }
    const std::string path = folder_.File("hundred.dat");
    test::WriteBytes(path, text);
    LoadColourFile(strip_, path, surface_);
    for (int j = 1; j <= 100; ++j)
    {
        ASSERT_EQ(strip_.Column(j), Rgb(j, 2 * j, 3)) << j;
    }
    EXPECT_EQ(strip_.Column(101), 0) << "the piece after the final line break";
    for (int j = 102; j <= 256; ++j)
    {
        ASSERT_EQ(strip_.Column(j), builtIn_.Column(j)) << j;
    }
    // A text file must not touch the surface, which serves only for images.
    EXPECT_TRUE(surface_.Calls().empty());

    // Without the final line break column 101 keeps its colour; beyond 256 nothing is seen.
    strip_ = builtIn_;
    // Removing the two characters of the last line break leaves 100 pieces instead of 101, so no
    // empty piece blackens column 101.
    text.resize(text.size() - 2);
    test::WriteBytes(path, text);
    LoadColourFile(strip_, path, surface_);
    EXPECT_EQ(strip_.Column(101), builtIn_.Column(101));

    std::string long_;
    for (int j = 1; j <= 300; ++j)
    {
        long_ += "-1\r\n";
    }
    test::WriteBytes(path, long_);
    LoadColourFile(strip_, path, surface_);
    // -1 paints black, so 256 such columns equal a new strip; the pieces beyond them are dropped
    // without an error.
    EXPECT_EQ(strip_, ColourStrip{});
}

TEST_F(LoadColourFileTest, FilesWithoutTextAreLoadedAsImages)
{
    const std::string empty = folder_.File("empty.bmp");
    test::WriteBytes(empty, "");
    const std::string binary = folder_.File("picture.bmp");
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one.
    test::WriteBytes(binary, std::string("BM\x3a\0\0\0", 6));
    for (const std::string& path : {empty, binary})
    {
        surface_.ClearCalls();
        surface_.Box(0, 0, 255, 23, Rgb(0, 200, 0), true);
        strip_ = builtIn_;
        LoadColourFile(strip_, path, surface_);
        const auto loads = surface_.CallsOf(RecordingPicture::CallKind::LoadImage);
        ASSERT_EQ(loads.size(), 1u) << path;
        EXPECT_EQ(loads[0].Text, path);
        // The recording surface keeps what it shows; the strip takes it.
        EXPECT_EQ(strip_.Column(77), Rgb(0, 200, 0));
    }

    // A file that is neither text nor a readable image changes nothing.
    strip_ = builtIn_;
    // The surface still shows the green of the loop above, so an unchanged strip proves that a
    // failed load does not take over whatever the surface holds.
    LoadColourFile(strip_, folder_.File("missing.dat"), surface_);
    EXPECT_EQ(strip_, builtIn_);
}

} // namespace
} // namespace resivo
