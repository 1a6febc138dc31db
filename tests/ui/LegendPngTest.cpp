// The colour-scale legend drawn by Qt, saved as legend.png in the test output folder.
#include "platform/ui/ImagePicture.h"
#include "plot/DefaultPalette.h"
#include "plot/ScalaColori.h"
#include "ui/UiTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace resivo
{
namespace
{

TEST(LegendPngTest, LogarithmicLegendOnAQtPicture)
{
    constexpr int x1 = 82;
    constexpr int x2 = 338;
    constexpr int y1 = 20;
    constexpr int y2 = 40;
    const Colour white = Rgb(255, 255, 255);

    ImagePicture picture(420, 80);
    picture.SetBackColor(white);
    picture.Cls();
    ScalaColori scale;
    scale.SetGraphContainer(&picture);
    scale.Setx1(x1);
    scale.Setx2(x2);
    scale.Sety1(y1);
    scale.SetY2(y2);
    scale.Setcolmin(1);
    scale.Setcolmax(10000);
    scale.SetLogScaleV(true);
    scale.SetLegendL("Rho");
    scale.SetLegendR("[Ohm*m]");
    scale.Draw();
    test::SaveImagePng(picture.Image(), "legend.png");

    // Channels in their places: blue at the left end, R255 G9 B0 at the right.
    const int middle = (y1 + y2) / 2;
    const Colour left = picture.Point(x1, middle);
    EXPECT_GT((left >> 16) & 0xFF, left & 0xFF);
    const Colour right = picture.Point(x2, middle);
    EXPECT_NEAR(right & 0xFF, 255, 1);
    EXPECT_NEAR((right >> 8) & 0xFF, 9, 1);
    EXPECT_NEAR((right >> 16) & 0xFF, 0, 1);

    // Every bar pixel is a palette colour, but for the ticks over the lower third.
    const std::set<Colour> palette(DefaultPalette().begin(), DefaultPalette().end());
    const int tickTop = 33;
    for (int y = y1; y <= y2; ++y)
    {
        for (int x = x1; x <= x2; ++x)
        {
            const bool tick =
                y >= tickTop && (x == x1 || x == 146 || x == 210 || x == 274 || x == x2);
            if (!tick)
            {
                ASSERT_TRUE(palette.count(picture.Point(x, y)) == 1)
                    << "pixel " << x << ", " << y << " is " << picture.Point(x, y);
            }
        }
    }
    for (int x = x1; x <= x2; ++x)
    {
        ASSERT_EQ(picture.Point(x, y1 - 1), white) << "above the bar at " << x;
    }
}

} // namespace
} // namespace resivo
