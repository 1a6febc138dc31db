#include "common/Error.h"
#include "common/TextInput.h"
#include "platform/RecordingPicture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

TEST(PictureScaleTest, UserRectangleMapsOntoThePixels)
{
    RecordingPicture pic(200, 100);
    EXPECT_EQ(pic.ScaleWidth(), 200);
    EXPECT_EQ(pic.ToPixelX(37), 37);

    // x from 0 to 100, y upwards from 0 (bottom) to 10 (top).
    pic.SetScale(0, 10, 100, -10);
    EXPECT_EQ(pic.ToPixelX(50), 100);
    EXPECT_EQ(pic.ToPixelY(10), 0);
    EXPECT_EQ(pic.ToPixelY(0), 100);
    EXPECT_DOUBLE_EQ(pic.FromPixelY(50), 5);
    // Text sizes are signed as the scale: 7 px wide characters, 13 px high.
    EXPECT_DOUBLE_EQ(pic.TextWidth("ab"), 7.0);
    EXPECT_DOUBLE_EQ(pic.TextHeight("ab"), -1.3);

    // The pixel scale follows a resize; a user scale keeps its rectangle.
    pic.Resize(400, 100);
    EXPECT_EQ(pic.ToPixelX(50), 200);
    pic.SetPixelScale();
    EXPECT_EQ(pic.ScaleWidth(), 400);
    EXPECT_THROW(pic.SetScale(0, 0, 0, 10), RuntimeError);
}

TEST(PictureScaleTest, LargestPictureBoundsEachSideAndTheArea)
{
    struct Case
    {
        double width;
        double height;
        bool allowed;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : std::vector<Case>{{0, 0, true},
                                           {32767, 4096, true},
                                           {32768, 1, false},
                                           {1, 32768, false},
                                           {16384, 8192, true},
                                           {16384, 8193, false},
                                           {-1, 10, false},
                                           {nan, 10, false},
                                           {10, std::numeric_limits<double>::infinity(), false}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed);
    }
}

TEST(PictureDrawingTest, BoxesPointsAndLinesReadBackTheirColours)
{
    RecordingPicture pic(20, 20);
    pic.SetBackColor(Rgb(255, 255, 255));
    pic.Cls();
    pic.SetScale(0, 0, 10, 10); // two pixels per unit

    const Colour red = Rgb(255, 0, 0);
    pic.Box(1, 1, 3, 3, red, true);
    EXPECT_EQ(pic.Point(2, 2), red);
    EXPECT_EQ(pic.Point(1, 1), red); // both corners are part of the box
    EXPECT_EQ(pic.Point(3, 3), red);
    EXPECT_EQ(pic.Point(4, 4), Rgb(255, 255, 255));
    EXPECT_EQ(pic.CurrentX(), 3);

    // An outlined box with a transparent fill keeps its inside.
    pic.Box(5, 5, 9, 9, Rgb(0, 0, 255), false);
    EXPECT_EQ(pic.Point(5, 7), Rgb(0, 0, 255));
    EXPECT_EQ(pic.Point(7, 7), Rgb(255, 255, 255));

    pic.Line(0, 9.5, 9.5, 9.5, Rgb(0, 128, 0));
    EXPECT_EQ(pic.Point(1, 9.5), Rgb(0, 128, 0));
    // Pixel lines ignore the scale.
    pic.SetForeColor(Rgb(9, 9, 9));
    pic.LinePixels(0, 0, 0, 19);
    EXPECT_EQ(pic.Point(0, 5), Rgb(9, 9, 9));
    EXPECT_EQ(pic.CurrentX(), 9.5);
    // A colour out of range paints black.
    pic.PSet(0, 0, 0x1000000);
    EXPECT_EQ(pic.Point(0, 0), 0);
    EXPECT_EQ(pic.Point(-1, 0), -1);
    EXPECT_EQ(pic.Point(10, 0), -1);
    // A line far outside the surface costs nothing and paints nothing.
    pic.Line(-1e12, -1e12, 1e12, -1e12);

    pic.Cls();
    EXPECT_EQ(pic.Point(2, 2), Rgb(255, 255, 255));
    EXPECT_EQ(pic.CurrentX(), 0);
}

TEST(PictureDrawingTest, CallsKeepTheStateInForce)
{
    RecordingPicture pic(100, 100, 6, 12);
    pic.SetForeColor(Rgb(1, 2, 3));
    pic.SetFillColor(Rgb(4, 5, 6));
    pic.SetFillStyle(FillStyle::Solid);
    pic.SetDrawWidth(3);
    pic.PolygonPixels({{10, 10}, {11, 10}, {11, 20}, {10, 20}});
    pic.SetCurrentX(5);
    pic.SetCurrentY(7);
    pic.Print("Rho", true);
    pic.Print("x");
    pic.RotatedTextPixels(4, 50, "[Ohm*m]", -13, 900, "Arial");

    const auto polygons = pic.CallsOf(Kind::PolygonPixels);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Pixels.size(), 4u);
    EXPECT_EQ(polygons[0].Painted, Rgb(1, 2, 3));
    EXPECT_EQ(polygons[0].FillColor, Rgb(4, 5, 6));
    EXPECT_EQ(polygons[0].Fill, FillStyle::Solid);
    EXPECT_EQ(polygons[0].DrawWidth, 3);

    const auto prints = pic.CallsOf(Kind::Print);
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].Coordinates, (std::vector<double>{5, 7}));
    // Staying on the line moves right by the text; otherwise to the next line.
    EXPECT_EQ(prints[1].Coordinates, (std::vector<double>{5 + 18, 7}));
    EXPECT_EQ(pic.CurrentX(), 0);
    EXPECT_EQ(pic.CurrentY(), 7 + 12);

    const auto rotated = pic.CallsOf(Kind::RotatedTextPixels);
    ASSERT_EQ(rotated.size(), 1u);
    EXPECT_EQ(rotated[0].Height, -13);
    EXPECT_EQ(rotated[0].Escapement, 900);
    EXPECT_EQ(rotated[0].Font.Name, "Arial");
    EXPECT_EQ(pic.TextExtentPixels("[Ohm*m]").Width, 42);
}

TEST(PictureDrawingTest, RefreshIsRecordedAndChangesNoPixel)
{
    RecordingPicture pic(4, 4);
    pic.Box(0, 0, 1, 1, Rgb(9, 9, 9), true);
    pic.Refresh();
    ASSERT_EQ(pic.Calls().size(), 2u);
    EXPECT_EQ(pic.Calls().back().Kind, Kind::Refresh);
    EXPECT_EQ(pic.Point(0, 0), Rgb(9, 9, 9));
    EXPECT_EQ(pic.Point(3, 3), Rgb(255, 255, 255));
}

TEST(PictureFileTest, SavedBmpHoldsTheRaster)
{
    const test::TempFolder folder("picture");
    const std::string path = folder.File("box.bmp");

    RecordingPicture pic(3, 2);
    pic.SetBackColor(Rgb(255, 255, 255));
    pic.Cls();
    pic.PSet(0, 0, Rgb(10, 20, 30)); // top-left
    pic.Save(path, ImageFormat::Bmp);

    const std::string bytes = ReadFileBytes(path);
    // 54-byte header, rows of 3 pixels padded to 12 bytes, bottom row first.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    const std::size_t topLeft = 54 + 12; // the second stored row is the top one
    EXPECT_EQ(static_cast<unsigned char>(bytes[topLeft]), 30); // blue, green, red
    EXPECT_EQ(static_cast<unsigned char>(bytes[topLeft + 1]), 20);
    EXPECT_EQ(static_cast<unsigned char>(bytes[topLeft + 2]), 10);
    EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 255);

    EXPECT_THROW(pic.LoadImage(folder.File("missing.bmp")), RuntimeError);
}

} // namespace
} // namespace resivo
