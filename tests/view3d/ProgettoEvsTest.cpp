#include "view3d/MappaEvs.h"

#include "common/Error.h"
#include "platform/RecordingPicture.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

// A view looking straight at the scene: no rotation, scene X 0..100 and Z 0..100 over a
// picture of 101 x 101 pixels.
VistaEvs VistaPiatta()
{
    VistaEvs v;
    v.Theta = 0;
    v.VistaXMin = 0;
    v.VistaXMax = 100;
    v.VistaZMin = 0;
    v.VistaZMax = 100;
    v.PixelSinistra = 0;
    v.PixelDestra = 100;
    v.PixelAlto = 100;
    v.PixelBasso = 0;
    return v;
}

MappaEvs TrePunti()
{
    MappaEvs m;
    DimensionaPuntiMappa(m, 3);
    m.PuntiMappa.At(1) = {1010, 5020, 30, 255};
    m.PuntiMappa.At(2) = {1050, 5000, 30, 65280};
    m.PuntiMappa.At(3) = {1090, 5010, 30, 16711680};
    return m;
}

TEST(MappaEvsTest, RescalingTakesTheSceneOriginOffAndKeepsTheColour)
{
    MappaEvs m = TrePunti();
    AssiEvs assi;
    assi.OrigineX = 1000;
    assi.OrigineY = 5000;
    assi.OrigineZ = 0;
    RiscalaMappa(m, assi);
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(1).X, 10);
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(1).Y, 20);
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(3).X, 90);
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(2).Z, 30);
    EXPECT_DOUBLE_EQ(m.PuntiMappaScena.At(2).V, 65280);
    EXPECT_EQ(m.IndicePuntoMappa, 4);

    EXPECT_THROW(DimensionaPuntiMappa(m, -1), RuntimeError);
    EXPECT_EQ(m.NumPuntiMappa, 3);
}

TEST(MappaEvsTest, DrawingSetsOnePixelPerPointInItsColour)
{
    MappaEvs m = TrePunti();
    AssiEvs assi;
    assi.OrigineX = 1000;
    assi.OrigineY = 5000;
    RiscalaMappa(m, assi);
    RecordingPicture picture{101, 101};
    picture.SetDrawWidth(3);
    DisegnaMappa(picture, m, VistaPiatta(), Proiezione::Ortogonale);
    const auto points = picture.CallsOf(RecordingPicture::CallKind::PSet);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(picture.Point(10, 70), 255);
    EXPECT_EQ(picture.Point(50, 70), 65280);
    EXPECT_EQ(picture.Point(90, 70), 16711680);
    EXPECT_EQ(picture.Point(11, 70), picture.Point(0, 0));
    EXPECT_EQ(picture.DrawWidth(), 3);
}

} // namespace
} // namespace resivo
