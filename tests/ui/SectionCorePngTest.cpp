// A model section painted by Qt over a real line, saved as section-core.png in the test
// output folder.
#include "common/LogScale.h"
#include "platform/ui/ImagePicture.h"
#include "section/DisegnaGriglia.h"
#include "section/SectionTestSupport.h"
#include "shell/ColourStrips.h"
#include "support/Samples.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace resivo
{
namespace
{

bool Near(Colour a, Colour b)
{
    for (int shift : {0, 8, 16})
    {
        if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 1)
        {
            return false;
        }
    }
    return true;
}

TEST(SectionCorePngTest, BlockInATwoLayerModelOverTheRb2Line)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    test::LoadRb2Section(ds);

    // Resistivity as base-10 logarithms: 100 ohm m down to 10 m, 10 below, and 1000 under
    // electrodes 30 to 40 (87 to 117 m) from 3 to 9 m.
    const bool base10 = true;
    for (int i = 1; i <= test::kRb2Columns; ++i)
    {
        const double x = 1.5 * (i - 1) * 143 / 142;
        for (int j = 1; j <= test::kRb2Rows; ++j)
        {
            const double depth = 2.0 * (j - 1);
            double rho = depth > 10 ? 10 : 100;
            if (x >= 87 && x <= 117 && depth >= 3 && depth <= 9)
            {
                rho = 1000;
            }
            ds.GrigliaSezione(0, i, j) = static_cast<float>(*LogScala(rho, base10));
        }
    }
    ds.ValoreMancante = -9999;

    // Scale 1 of the default configuration, logarithmic from 10 to 1000.
    TabellaColori table;
    CaricaTabellaColori(BuiltInStrips(), table);
    std::vector<std::int32_t> colours(257);
    for (int k = 1; k <= 256; ++k)
    {
        colours[k] = table.At(1, k);
    }
    std::vector<ScalaColori> scales(6);
    ds.ScalaAttiva = 1;
    scales[1].SetColours(256, colours);
    scales[1].Setcolmin(10);
    scales[1].Setcolmax(1000);
    scales[1].SetLogScaleV(true);

    ImagePicture picture(1200, 400);
    picture.SetScale(-5, 2, 225, -24);
    test::SectionDrawing drawing;
    drawing.GridFrame = test::GridFrameFlag(ds);
    drawing.SuddivisioniCella = 5;
    drawing.InterruttoreLog = base10;
    test::DrawSection(picture, ds, scales, drawing);

    // Grid lines every 10 m over the 10 model rows of 2 m.
    ds.LimitiDati(3) = 10;
    ds.LimitiDati(4) = 10;
    ds.LimitiDati(5) = 10;
    DisegnaGrigliaX(picture, ds.PicBlockTag, ds.LimitiDati, ds.Elettrodi, 1, 2, true);
    DisegnaGrigliaZ(picture, ds.PicBlockTag, ds.LimitiDati, ds.Elettrodi, 1, 2, true);
    test::SaveImagePng(picture.Image(), "section-core.png");

    const Colour block = (*scales[1].GetColour(1000))[1];
    EXPECT_TRUE(Near(picture.Point(102, -5), block)) << picture.Point(102, -5);
    EXPECT_EQ(picture.Point(102, 1), Rgb(255, 255, 255));
    EXPECT_EQ(picture.Point(102, -21), Rgb(255, 255, 255));
}

} // namespace
} // namespace resivo
