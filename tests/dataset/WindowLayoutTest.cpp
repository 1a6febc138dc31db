/*
 * Checks how the window's size and the data set's flags, zooms and scales turn into the boxes and
 * visibility of the controls, and into four layout ratios. Each test passes the current places in
 * and examines the new places returned, since some layouts keep boxes they were given. A layout
 * that cannot be made comes back empty, so the tests assert that there is one before reading it.
 * The last test covers scrolling, which writes offsets and the visible range into the data set
 * itself.
 */
#include "dataset/WindowLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// The window of the checks: 12000 x 8000 twips with a status bar 400 high (H = 7600).
const LayoutWindow kWindow{0.0, 0.0, 12000.0, 8000.0, 400.0};

// The tolerance of 0.01 twip is needed because some expected sides, such as 5646.67, are written
// rounded.
void ExpectBox(const TwipsRect& r, double left, double top, double width, double height)
{
    EXPECT_NEAR(r.Left, left, 0.01);
    EXPECT_NEAR(r.Top, top, 0.01);
    EXPECT_NEAR(r.Width, width, 0.01);
    EXPECT_NEAR(r.Height, height, 0.01);
}

// Only the widths of the two panels are set, because right-aligning needs them: left is the
// container's right edge minus the panel's width.
ArrayElPlaces DesignPlaces()
{
    ArrayElPlaces places;
    places.GridFrame.Box.Width = 3600.0;
    places.MeshFrame.Box.Width = 3600.0;
    return places;
}

TEST(WindowLayoutTest, SurfaceSectionFitsTheWindow)
{
    const DataSet ds(0);
    const auto layout = ComputeWindowLayout(ds, kWindow, DesignPlaces());
    ASSERT_TRUE(layout);
    const ArrayElPlaces& p = layout->Places;
    EXPECT_EQ(layout->Kind, LayoutKind::Section);
    // Boxes are shares of the window without its status bar: 120 is 1% of 12000, 11760 is 98%, and
    // 1520 is 20% of 7600. The container starts at 21.5%, 1634, and takes 77%, 5852.
    ExpectBox(p.PicTom.Box, 120, 76, 11760, 1520);
    ExpectBox(p.PicCont.Box, 120, 1634, 11760, 5852);
    ExpectBox(p.PicBlock.Box, 0, 0, 11760, 5852);
    EXPECT_TRUE(p.PicTom.Visible);
    EXPECT_TRUE(p.PicCont.Visible);
    EXPECT_FALSE(p.HSB.Visible);
    EXPECT_FALSE(p.VSB.Visible);
    EXPECT_FALSE(p.Rcmd.Visible);
    EXPECT_FALSE(p.Grid1.Visible);
    EXPECT_FALSE(p.grtxt.Visible);
    // The ratios fit margins of 1920 across and 1440 down, taken off the container: 1 + 1920 /
    // 9840 = 1.195122 and 1 + 1440 / 4412 = 1.326383. The last two are 960 / 9840 and 240 / 4412.
    EXPECT_NEAR(layout->RapportiLayout[0], 1.195122f, 1e-6);
    EXPECT_NEAR(layout->RapportiLayout[1], 1.326383f, 1e-6);
    EXPECT_NEAR(layout->RapportiLayout[2], 0.0975610f, 1e-7);
    EXPECT_NEAR(layout->RapportiLayout[3], 0.0543971f, 1e-7);
    // The set-up panels stand right-aligned with the section's container.
    ExpectBox(p.GridFrame.Box, 120 + 11760 - 3600, 1634, 3600, 5852);
    ExpectBox(p.MeshFrame.Box, 120 + 11760 - 3600, 1634, 3600, 5852);
}

TEST(WindowLayoutTest, CrossHoleSectionTakesTheWholeHeight)
{
    DataSet ds(0);
    ds.DatiSuperficie = false;
    ds.DatiCrossHole = true;
    // Proportional scales are not considered for cross-hole data: fitted all the same.
    ds.ScaleProporzionali = true;
    const auto layout = ComputeWindowLayout(ds, kWindow, DesignPlaces());
    ASSERT_TRUE(layout);
    ExpectBox(layout->Places.PicTom.Box, 120, 76, 11760, 7410);
    // The container spans 80% of the width from 10%, and begins at the same top as PicTom instead
    // of below it.
    ExpectBox(layout->Places.PicCont.Box, 1200, 76, 9600, 7410);
    ExpectBox(layout->Places.PicBlock.Box, 0, 0, 9600, 7410);
    EXPECT_NEAR(layout->RapportiLayout[0], 1.0 + 1920.0 / (9600 - 1920), 1e-6);
}

TEST(WindowLayoutTest, ZoomedSectionGetsScrollBars)
{
    DataSet ds(0);
    ds.ZoomX = 2.0f;
    const auto layout = ComputeWindowLayout(ds, kWindow, DesignPlaces());
    ASSERT_TRUE(layout);
    const ArrayElPlaces& p = layout->Places;
    // Zooming X alone brings both bars and the corner button. The container gives up room for
    // them, and the picture is twice its new width, 2 * 11524.8 = 23049.6, at the same height.
    ExpectBox(p.PicCont.Box, 357.6, 1634, 11524.8, 5646.67);
    ExpectBox(p.HSB.Box, 357.6, 1634 + 5646.67, 11524.8, 266.67);
    ExpectBox(p.VSB.Box, 120, 1634, 240, 5646.67);
    ExpectBox(p.Rcmd.Box, 120, 1634 + 5646.67, 240, 266.67);
    ExpectBox(p.PicBlock.Box, 0, 0, 23049.6, 5646.67);
    ExpectBox(p.PicTom.Box, 357.6, 76, 11524.8, 1520);
    EXPECT_TRUE(p.HSB.Visible && p.VSB.Visible && p.Rcmd.Visible && p.PicTom.Visible);
    // The ratios come from the container, not from the enlarged picture.
    EXPECT_NEAR(layout->RapportiLayout[2], 0.0999500f, 1e-7);
}

TEST(WindowLayoutTest, ZoomsThatSumToTwoAreUnzoomedAtAFixedScale)
{
    DataSet ds(0);
    ds.ZoomX = 0.5f;
    ds.ZoomZ = 1.5f;
    ds.FinestraXZ.At(0) = 1000.0f;
    ds.FinestraXZ.At(1) = 1000.0f;
    ds.AmpiezzaX = -100.0f;
    ds.AmpiezzaZ = 20.0f;
    const auto layout = ComputeWindowLayout(ds, kWindow, DesignPlaces());
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->Places.HSB.Visible);
    EXPECT_FALSE(layout->Places.VSB.Visible);
    // At 1:1000 a length of 100 m is 10 cm, or 5670 twips at 567 per cm, and 20 m is 1134. The
    // picture adds 1680 and 1200 to these, while the ratios are 960 / 5670 and 240 / 1134. The
    // negative extent counts by its size.
    ExpectBox(layout->Places.PicBlock.Box, 0, 0, 7350, 2334);
    EXPECT_NEAR(layout->RapportiLayout[2], 0.169312f, 1e-6);
    EXPECT_NEAR(layout->RapportiLayout[3], 0.211640f, 1e-6);
}

TEST(WindowLayoutTest, ProportionalScales)
{
    DataSet ds(0);
    ds.ScaleProporzionali = true;
    ds.AmpiezzaX = 100.0f;
    ds.AmpiezzaZ = 20.0f;
    auto layout = ComputeWindowLayout(ds, kWindow, DesignPlaces());
    ASSERT_TRUE(layout);
    // The height follows the section's shape, 20 / 100 of the width, and is then doubled: 4704.
    ExpectBox(layout->Places.PicBlock.Box, 0, 0, 11760, 2 * 11760 * 0.2);
    EXPECT_EQ(layout->RapportiLayout, (std::array<float, 4>{1.5f, 3.0f, 0.2f, 0.1f}));

    // With a scale set, the picture and the ratios stay as they were.
    ds.FinestraXZ.At(0) = 500.0f;
    // A value no computation here would give, so finding it again proves that the ratio was
    // carried over.
    ds.RapportiLayout.At(0) = 7.0f;
    ArrayElPlaces before = DesignPlaces();
    before.PicBlock.Box = {0, 0, 1234, 567};
    layout = ComputeWindowLayout(ds, kWindow, before);
    ASSERT_TRUE(layout);
    ExpectBox(layout->Places.PicBlock.Box, 0, 0, 1234, 567);
    EXPECT_EQ(layout->RapportiLayout[0], 7.0f);
}

TEST(WindowLayoutTest, TableLayoutsFillTheWindow)
{
    for (const bool data : {true, false})
    {
        SCOPED_TRACE(data ? "data table" : "electrode table");
        DataSet ds(0);
        ds.PannelloTabella = data;
        ds.TabellaElettrodi = !data;
        ArrayElPlaces before = DesignPlaces();
        before.PicTom.Visible = true;
        // Both pictures start visible so that hiding them can be seen. The container's box still
        // matters while hidden, as the panels are aligned with it.
        before.PicCont = {{120, 1634, 11760, 5852}, true};
        const auto layout = ComputeWindowLayout(ds, kWindow, before);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->Kind, data ? LayoutKind::DataTable : LayoutKind::ElectrodeTable);
        EXPECT_FALSE(layout->Places.PicTom.Visible);
        EXPECT_FALSE(layout->Places.PicCont.Visible);
        EXPECT_TRUE(layout->Places.Grid1.Visible);
        ExpectBox(layout->Places.Grid1.Box, 0, 0, 12000, 7600);
        ExpectBox(layout->Places.GridFrame.Box, 120 + 11760 - 3600, 1634, 3600, 5852);
    }
}

TEST(WindowLayoutTest, BothTableFlagsPlaceOnlyTheFrames)
{
    DataSet ds(0);
    ds.PannelloTabella = true;
    ds.TabellaElettrodi = true;
    // A zoom of 4 would call for scroll bars in a section layout; here it must have no effect.
    ds.ZoomX = 4.0f;
    ArrayElPlaces before = DesignPlaces();
    before.PicCont = {{100, 200, 5000, 3000}, true};
    before.PicBlock = {{0, 0, 10, 10}, true};
    const auto layout = ComputeWindowLayout(ds, kWindow, before);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Kind, LayoutKind::FramesOnly);
    ExpectBox(layout->Places.PicCont.Box, 100, 200, 5000, 3000);
    ExpectBox(layout->Places.PicBlock.Box, 0, 0, 10, 10);
    EXPECT_FALSE(layout->Places.HSB.Visible);
    EXPECT_FALSE(layout->Places.Grid1.Visible);
    // The panels follow the container that was passed in: 100 + 5000 - 3600 = 1500.
    ExpectBox(layout->Places.GridFrame.Box, 1500, 200, 3600, 3000);
    ExpectBox(layout->Places.MeshFrame.Box, 1500, 200, 3600, 3000);
}

TEST(WindowLayoutTest, NeitherKindOfDataKeepsThePictures)
{
    DataSet ds(0);
    ds.DatiSuperficie = false;
    ArrayElPlaces before = DesignPlaces();
    // The boxes are arbitrary and must come back unchanged, but the hidden container is made
    // visible.
    before.PicTom = {{1, 2, 3, 4}, false};
    before.PicCont = {{5, 6, 7, 8}, false};
    const auto layout = ComputeWindowLayout(ds, kWindow, before);
    ASSERT_TRUE(layout);
    ExpectBox(layout->Places.PicTom.Box, 1, 2, 3, 4);
    ExpectBox(layout->Places.PicCont.Box, 5, 6, 7, 8);
    EXPECT_TRUE(layout->Places.PicCont.Visible);
}

TEST(WindowLayoutTest, ImpossibleLayoutsFail)
{
    struct Case
    {
        std::string what;
        LayoutWindow window;
        void (*change)(DataSet&);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row has one reason to fail. A width of 1950 gives a container of 1911, just under the
    // 1920 of margins, and a height of 2200 leaves 1800 * 0.77 = 1386, under 1440. NaN needs its
    // own row because every ordered comparison with it is false, so a plain "too small" test would
    // let it pass.
    const std::vector<Case> cases = {
        {"proportional with no horizontal extent", kWindow,
         [](DataSet& ds) { ds.ScaleProporzionali = true; }},
        {"a window 100 twips wide", {0, 0, 100, 8000, 400}, [](DataSet&) {}},
        {"a container narrower than its margins", {0, 0, 1950, 8000, 400}, [](DataSet&) {}},
        {"a container lower than its margins", {0, 0, 12000, 2200, 400}, [](DataSet&) {}},
        {"a window lower than its status bar", {0, 0, 12000, 300, 400}, [](DataSet&) {}},
        {"a size that is not a number", {0, 0, nan, 8000, 400}, [](DataSet&) {}},
        {"a fixed scale of a section of no length", kWindow,
         [](DataSet& ds) { ds.FinestraXZ.At(0) = 1000.0f; }},
        {"a zero scale", kWindow,
         [](DataSet& ds)
         {
             ds.FinestraXZ.At(0) = 0.0f;
             ds.AmpiezzaX = 10.0f;
             ds.AmpiezzaZ = 10.0f;
         }},
        {"a picture beyond the largest side", kWindow, [](DataSet& ds) { ds.ZoomX = 64.0f; }},
        {"a picture beyond the largest area", kWindow,
         [](DataSet& ds)
         {
             ds.ZoomX = 32.0f;
             ds.ZoomZ = 16.0f;
         }},
        {"a fixed scale too large for a picture", kWindow,
         [](DataSet& ds)
         {
             // At 1:1 a section of 100 m would need 567000 twips.
             ds.FinestraXZ.At(0) = 1.0f;
             ds.FinestraXZ.At(1) = 2.0f;
             ds.AmpiezzaX = 100.0f;
             ds.AmpiezzaZ = 10.0f;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds(0);
        c.change(ds);
        EXPECT_FALSE(ComputeWindowLayout(ds, c.window, DesignPlaces()));
    }
}

TEST(WindowLayoutTest, ScrollingMovesTheOffsetsAcrossTheOverhang)
{
    DataSet ds(0);
    ds.ResizeElectrodes(3, Contents::Clear);
    ds.PrimoElettrodo = 2;
    ds.Elettrodi.At(2).X = 5.0;
    ds.AmpiezzaX = 40.0f;
    ds.AmpiezzaZ = 12.0f;
    // The picture overhangs the container by 23049.6 - 11524.8 = 11524.8 across and by nothing
    // down. The bar's maximum therefore maps to the whole 11524.8, and the vertical offset stays
    // 0.
    const TwipsRect block{0, 0, 23049.6, 5646.67};
    const TwipsRect cont{357.6, 1634, 11524.8, 5646.67};
    AggiustaFinestra(ds, block, cont, kScrollBarMaximum, 0);
    EXPECT_NEAR(ds.ScostamentoX, 11524.8f, 0.01);
    EXPECT_EQ(ds.ScostamentoZ, 0.0f);
    // The visible range starts at the first electrode's X and ends one extent further, 5 + 40 =
    // 45; depth runs from 0 to 12.
    EXPECT_EQ(ds.FinestraPseudoIA.At(0), 5.0f);
    EXPECT_EQ(ds.FinestraPseudoIA.At(1), 45.0f);
    EXPECT_EQ(ds.FinestraPseudoIA.At(2), 0.0f);
    EXPECT_EQ(ds.FinestraPseudoIA.At(3), 12.0f);
    AggiustaFinestra(ds, block, cont, 0, 0);
    EXPECT_EQ(ds.ScostamentoX, 0.0f);

    // The first electrode without a record places the window at 0.
    ds.PrimoElettrodo = 9;
    AggiustaFinestra(ds, block, cont, 0, 0);
    EXPECT_EQ(ds.FinestraPseudoIA.At(0), 0.0f);
}

} // namespace
} // namespace resivo
