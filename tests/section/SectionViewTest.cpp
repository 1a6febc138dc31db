// Colour-scale set-up, picture layout and zoom, electrodes, depth marks, grid lines, labels,
// the background view, the window's colour bar and the topography strip, over a fake window.
#include "common/Error.h"
#include "common/LogScale.h"
#include "section/Decorazioni.h"
#include "section/DisegnaSezione.h"
#include "section/FakeSectionWindow.h"
#include "section/SectionTestSupport.h"
#include "section/VistaSezione.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

// Translates the element numbers used in the comments and calls here, which start below zero, into
// array indices. Element -5 is index 1, element 0 is index 6 and element 4 is index 10, the same
// places PlaceElectrodes and MakeGrid write to. It returns a reference, so a test can assign
// through it.
float& Elemento(DataSet& ds, int element)
{
    return ds.LimitiDati(element + 6);
}

/// 48 electrodes 2 m apart, elevations 90..100 m, 10 model rows, the default layout ratios.
void Line48(DataSet& ds)
{
    // Must come first: it clears the electrodes and writes elements 0 and 4 itself. The electrodes
    // end up at X 0 to 94 with their bases at 80, which the layout tests rely on.
    test::PlaceElectrodes(ds, 48, 2, 100, 80, 1);
    ds.PassoMedio = 2;
    ds.NumRighe = 10;
    ds.NumColonne = 48;
    Elemento(ds, 1) = 0;
    Elemento(ds, 2) = 94;
    Elemento(ds, 3) = 90;
    Elemento(ds, 4) = 100;
    // The expected scales follow from these ratios: picture width over data width, picture height
    // over data height, then the left and the top margin as shares of the same extents.
    const float ratios[] = {1.5f, 3.0f, 0.2f, 0.1f};
    for (int i = 0; i < 4; ++i)
    {
        ds.RapportiLayout(i) = ratios[i];
    }
    ds.RisultatiPresenti = true;
    ds.SezioneVisibile = true;
}

// Compares the four scale values with a tolerance, since the ratios are floats and 0.2f times 94
// is not exactly 18.8. A negative height means that y grows upwards, as elevations do, and a
// negative width means that the section is mirrored.
void ExpectScale(const Picture& p, double left, double top, double width, double height)
{
    EXPECT_NEAR(p.ScaleLeft(), left, 1e-4);
    EXPECT_NEAR(p.ScaleTop(), top, 1e-4);
    EXPECT_NEAR(p.ScaleWidth(), width, 1e-4);
    EXPECT_NEAR(p.ScaleHeight(), height, 1e-4);
}

TEST(ColourScaleSetUpTest, BarPlaceTitlesLimitsAndMapping)
{
    test::FakeSectionWindow w;
    DataSet& ds = w.ds;
    w.block.SetScale(0, 10, 100, -40);
    // The depth extent is given as negative, yet the bar is expected below 20 m of section, so its
    // magnitude is what counts.
    ds.AmpiezzaZ = -20;
    ds.RapportiLayout(3) = 0.1f;
    // The upper limit comes first. Both are logarithms for quantity 0, so 1 and 3 become 10 and
    // 1000 with base 10.
    ds.LimitiScala(0) = {3.0f, 1.0f};
    ImpostaScalaColori(w);
    // A reference to the window's own scale, so each later call of ImpostaScalaColori shows
    // through it without fetching it again.
    const ScalaColori& s = w.scales[0];
    // The bar is 256 pixels wide and centred in the 600-pixel picture: (600 - 256) / 2 = 172, and
    // 172 + 256 = 428.
    EXPECT_EQ(s.x1(), 172);
    EXPECT_EQ(s.x2(), 428);
    // (2 + 20 + 2.25 text heights) of 40 m over 400 pixels.
    const double text = std::abs(w.block.TextHeight("0"));
    EXPECT_EQ(s.y1(), std::lround((22 + 2.25 * text) * 10));
    EXPECT_EQ(s.Y2(), s.y1() + 20);
    EXPECT_NEAR(s.colmin(), 10, 1e-12);
    EXPECT_NEAR(s.colmax(), 1000, 1e-10);
    EXPECT_TRUE(s.LogScaleV());
    EXPECT_FALSE(s.LogScaleR());
    EXPECT_EQ(s.GraphContainer(), &w.block);
    EXPECT_EQ(s.NFormat(), ds.FormatoScala);

    // Natural logarithms: e and e cubed.
    w.base10 = false;
    ImpostaScalaColori(w);
    EXPECT_DOUBLE_EQ(s.colmin(), std::numbers::e);
    EXPECT_DOUBLE_EQ(s.colmax(), std::exp(3.0));

    // Titles, with and without logarithmic labels.
    struct Case
    {
        std::int16_t quantity;
        bool legendaLog;
        std::string left;
        std::string right;
        bool logarithmic;
    };
    // Only quantities 0 and 4 take a logarithmic title, and only while LegendaLog is set. For the
    // others the flag is on and must have no effect.
    for (const Case& c :
         {Case{0, true, "Log([Resistivity])", "[Ohm*m]", true},
          Case{0, false, "[Resistivity]", "[Ohm*m]", false},
          Case{1, true, "[Chargeability]", "[mV/V]", false},
          Case{2, true, "[Norm. IP]", "[%/(V*A)]", false}, Case{3, true, "[Par.]", "[a.u.]", false},
          Case{4, true, "Log(Conductivity)", "[Siem/m]", true},
          Case{4, false, "Conductivity", "[Siem/m]", false},
          Case{7, true, "[Par.]", "[a.u.]", false}})
    {
        ds.GrandezzaVisualizzata = c.quantity;
        ds.LegendaLog = c.legendaLog;
        ds.LimitiScala(3) = {8.0f, 2.0f};
        ImpostaScalaColori(w);
        EXPECT_EQ(s.LegendL(), c.left) << c.quantity;
        EXPECT_EQ(s.LegendR(), c.right) << c.quantity;
        EXPECT_EQ(s.LogLegend(), c.logarithmic) << c.quantity;
        // A quantity beyond the known ones falls back on the limits of quantity 3, taken as plain
        // values: 2 and 8 stay 2 and 8 instead of becoming powers.
        if (c.quantity == 7)
        {
            EXPECT_EQ(s.colmin(), 2);
            EXPECT_EQ(s.colmax(), 8);
            EXPECT_FALSE(s.LogScaleV());
        }
    }

    // The no-data value 0 is painted in the background colour for every quantity.
    for (std::int16_t q = 0; q <= 4; ++q)
    {
        ds.GrandezzaVisualizzata = q;
        ImpostaScalaColori(w);
        EXPECT_EQ((*s.GetColour(0))[1], s.BkgColour()) << q;
    }

    // A picture without a width cannot hold the bar.
    struct EmptyWindow : test::FakeSectionWindow
    {
        RecordingPicture none{0, 0};
        Picture& PicBlock() override { return none; }
    } bad;
    EXPECT_THROW(ImpostaScalaColori(bad), RuntimeError);
}

TEST(PictureLayoutTest, ModelLayoutAndTopographyStrip)
{
    test::FakeSectionWindow w;
    DataSet& ds = w.ds;
    Line48(ds);
    ImpostaFinestreGrafiche(w);
    // With 94 m across and 30 m down, the width is 1.5 * 94 = 141, the left edge -0.2 * 94 =
    // -18.8, the top 100 + 0.1 * 30 = 103 and the height 3 * 30 = 90.
    ExpectScale(w.block, -18.8, 103, 141, -90);
    // The strip shows the section's part in view (here all of it) at the section's scale.
    ExpectScale(w.tom, -18.8, 102, 141, -18);
    EXPECT_EQ(ds.AmpiezzaX, 94);
    // The 10 m between the highest and lowest elevation plus 10 rows of one 2 m spacing each.
    EXPECT_EQ(ds.AmpiezzaZ, 30);
    EXPECT_EQ(ds.DimCellaZ, 2);
    EXPECT_EQ(ds.FattoreZPseudo, 1.0f);
    EXPECT_EQ(Elemento(ds, 0), 2);

    ds.DirezioneVerticale = -1;
    ImpostaFinestreGrafiche(w);
    // Mirrored, the margin moves to the other end: the left edge is 94 + 18.8 = 112.8 and x falls
    // by 141 towards the right. The vertical scale is unchanged.
    ExpectScale(w.block, 112.8, 103, -141, -90);
    ExpectScale(w.tom, 112.8, 102, -141, -18);

    // A flat line: the strip spans one spacing centred on the elevation, in both views.
    Elemento(ds, 3) = 100;
    for (std::int16_t sign : {1, -1})
    {
        ds.DirezioneVerticale = sign;
        ImpostaFinestreGrafiche(w);
        // One spacing is 2 m, so the strip runs from 101 down to 99. Without this minimum a flat
        // line would give it no height at all.
        EXPECT_NEAR(w.tom.ScaleTop(), 101, 1e-5);
        EXPECT_NEAR(w.tom.ScaleHeight(), -2, 1e-5);
    }

    // Zero counts are raised to 1; a section not shown keeps PicBlock's scale.
    ds.NumColonne = 0;
    ds.NumRighe = 0;
    ds.SezioneVisibile = false;
    // Arbitrary values that no layout of this line would produce, so a rescaling would be noticed.
    // The counts are still corrected although the section is hidden.
    w.block.SetScale(1, 2, 3, 4);
    ImpostaFinestreGrafiche(w);
    EXPECT_EQ(ds.NumColonne, 1);
    EXPECT_EQ(ds.NumRighe, 1);
    ExpectScale(w.block, 1, 2, 3, 4);
}

// A model's cells reach down to its electrodes' bottoms (ZB): the frame reaches the deepest
// of them whatever the rows' count says, so that no cell lies below the distance axis or on
// the colour bar under it.
TEST(PictureLayoutTest, AModelFrameReachesTheDeepestBottomOfItsCells)
{
    struct Case
    {
        const char* name;
        float deepest; // ZB of electrode 20; the others stand at 80
        float extent;  // AmpiezzaZ: the highest elevation (100) less the deepest bottom
    };
    // The rows alone reach 90 - 10 * 2 = 70. A bottom at 80 is above that, so the extent stays 100
    // - 70 = 30; bottoms at 60 and 20 are below it and give 40 and 80.
    for (const Case& c : {Case{"rows deeper than the bottoms", 80.0f, 30.0f},
                          Case{"one bottom deeper than the rows", 60.0f, 40.0f},
                          Case{"bottoms far below the rows", 20.0f, 80.0f}})
    {
        SCOPED_TRACE(c.name);
        test::FakeSectionWindow w;
        DataSet& ds = w.ds;
        Line48(ds);
        // A single deeper electrode in the middle of the line is enough, so the layout has to look
        // at all the bottoms and not just at the ends.
        ds.Elettrodi(20).ZB = c.deepest;
        ImpostaFinestreGrafiche(w);
        EXPECT_FLOAT_EQ(ds.AmpiezzaZ, c.extent);
        // The picture's bottom edge lies below the deepest bottom.
        EXPECT_LT(w.block.ScaleTop() + w.block.ScaleHeight(), c.deepest);
    }
}

TEST(PictureLayoutTest, PseudosectionAndCrossHoleLayouts)
{
    struct Case
    {
        const char* name;
        bool interactive, crossHole;
        std::int16_t sign;
        double left, top, width, height;
    };
    // FinestraPseudoIA 10..110 m across, 0..20 m down; data 0..94 m, 90..100 m.
    for (const Case& c : {Case{"interactive", true, false, 1, 2.5, -2, 115, 30},
                          Case{"interactive mirrored", true, false, -1, 117.5, -2, -115, 30},
                          Case{"interactive cross-hole", true, true, 1, 2, -1, 114, 26},
                          Case{"cross-hole data", false, true, 1, -18.8, 89, 141, 15}})
    {
        test::FakeSectionWindow w;
        DataSet& ds = w.ds;
        Line48(ds);
        ds.FinestraPseudoIA(0) = 10;
        ds.FinestraPseudoIA(1) = 110;
        ds.FinestraPseudoIA(2) = 0;
        ds.FinestraPseudoIA(3) = 20;
        ds.DatiPseudoPronti = c.interactive;
        ds.PseudoInterattivaVisibile = c.interactive;
        ds.DatiCrossHole = c.crossHole;
        ds.DatiSuperficie = !c.crossHole;
        ds.DirezioneVerticale = c.sign;
        ImpostaFinestreGrafiche(w);
        ExpectScale(w.block, c.left, c.top, c.width, c.height);
        // Painted white over the new scale.
        const auto boxes = w.block.CallsOf(Kind::Box);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].Painted, 0xFFFFFF) << c.name;
    }
    // A pseudosection grid of surface data takes the model layout over the electrodes' X.
    test::FakeSectionWindow w;
    Line48(w.ds);
    // Without results the data set counts as a pseudosection. The interactive view is not on, so
    // the model layout applies and no white box is painted.
    w.ds.RisultatiPresenti = false;
    w.ds.DatiPseudoPronti = true;
    ImpostaFinestreGrafiche(w);
    ExpectScale(w.block, -18.8, 103, 141, -90);
    EXPECT_TRUE(w.block.CallsOf(Kind::Box).empty());

    // Filled from its points, its frame ends at its deepest level (6 m below the lowest
    // electrode), not a spacing per row (20 m) further down.
    w.ds.PseudoVisibile = true;
    w.ds.PseudoDepth = 6;
    ImpostaFinestreGrafiche(w);
    // The 10 m of relief plus the depth of 6 m. The top is then 100 + 0.1 * 16 = 101.6 and the
    // height 3 * 16 = 48.
    EXPECT_EQ(w.ds.AmpiezzaZ, 16);
    ExpectScale(w.block, -18.8, 101.6, 141, -48);
}

TEST(PictureLayoutTest, ZoomSteps)
{
    struct Case
    {
        std::int16_t index;
        float zoomX, zoomZ;
        float newX, newZ;
    };
    // Indices 1 and 2 raise and lower the X zoom, 3 and 4 the Z zoom. Raising doubles up to 16, so
    // 12 gives 16 and not 24. Lowering halves to a whole number no smaller than 1: 3.5 gives 1.75,
    // rounded to 2, and 5 gives 2.5, which also ends at 2.
    for (const Case& c :
         {Case{1, 12, 1, 16, 1}, Case{1, 2, 1, 4, 1}, Case{2, 3.5f, 1, 2, 1}, Case{2, 1, 1, 1, 1},
          Case{3, 1, 8, 1, 16}, Case{4, 1, 5, 1, 2}, Case{7, 3, 3, 3, 3}})
    {
        test::FakeSectionWindow w;
        w.layout = [] { return true; };
        w.ds.ZoomX = c.zoomX;
        w.ds.ZoomZ = c.zoomZ;
        ZoomPIA(w, c.index);
        EXPECT_EQ(w.ds.ZoomX, c.newX) << c.index << " " << c.zoomX;
        EXPECT_EQ(w.ds.ZoomZ, c.newZ) << c.index << " " << c.zoomZ;
        // An unknown index must leave the window alone: no layout and no adjustment, besides the
        // unchanged zoom.
        EXPECT_EQ(w.layouts, c.index == 7 ? 0 : 1);
        EXPECT_EQ(w.aggiusta, c.index == 7 ? 0 : 1);
    }
    // A layout that refuses the size (beyond the largest picture) puts the zoom back.
    test::FakeSectionWindow w;
    w.ds.ZoomX = 16;
    w.ds.ZoomZ = 8;
    // Doubling Z would give 16, within the zoom's own limit, so it is the refused layout alone
    // that brings back 8.
    w.layout = [] { return false; };
    ZoomPIA(w, 3);
    EXPECT_EQ(w.ds.ZoomZ, 8);

    w.layout = [] { return true; };
    ResetZoom(w);
    EXPECT_EQ(w.ds.ZoomX, 1);
    EXPECT_EQ(w.ds.ZoomZ, 1);
    // The recorded calls include those of the refused zoom above, so the two commands together
    // clear the picture once.
    EXPECT_EQ(w.block.CallsOf(Kind::Cls).size(), 1u);
    EXPECT_EQ(MaxdiTre(2, -1, 7), 7);
    EXPECT_EQ(MindiTre(2, -1, 7), -1);
}

TEST(PictureLayoutTest, PictureSizeCommands)
{
    {
        test::FakeSectionWindow w;
        w.layout = [] { return true; };
        // Window sizes are held at 15 units to the pixel, while the prompt and its answer are in
        // pixels.
        w.contSize = {800 * 15, 400 * 15};
        w.blockSize = w.contSize;
        w.prompts.AnswerInput("1200;600");
        ImpostaBmp(w);
        ASSERT_EQ(w.prompts.History().size(), 1u);
        EXPECT_EQ(w.prompts.History()[0].defaultText, " 800; 400");
        EXPECT_EQ(w.prompts.History()[0].title, "Set Image dimension in pixel");
        // The zoom is the requested size over the container's: 1200 / 800 and 600 / 400. The
        // picture itself is resized as well.
        EXPECT_FLOAT_EQ(w.ds.ZoomX, 1.5f);
        EXPECT_FLOAT_EQ(w.ds.ZoomZ, 1.5f);
        EXPECT_EQ(w.blockSize.Width, 1200 * 15);
        EXPECT_EQ(w.layouts, 1);
    }
    {
        // The section inside its margins: 1.1 across and 1.5 down.
        test::FakeSectionWindow w;
        w.layout = [] { return true; };
        w.contSize = {1100 * 15, 600 * 15};
        w.blockSize = w.contSize;
        w.prompts.AnswerInput("2000;400");
        ImpostaSection(w);
        // The user is offered the section's size without margins: 1100 / 1.1 = 1000 and 600 / 1.5
        // = 400. Answering 2000;400 therefore doubles X and leaves Z at 1.
        EXPECT_EQ(w.prompts.History()[0].defaultText, " 1000; 400");
        EXPECT_FLOAT_EQ(w.ds.ZoomX, 2.0f);
        EXPECT_FLOAT_EQ(w.ds.ZoomZ, 1.0f);
    }
    // Wrong separators, text, zero, negative and oversized answers are all turned down.
    for (const char* answer :
         {"", "1200 600", "abc;def", "0;400", "-5;5", "40000;2", "20000;20000"})
    {
        test::FakeSectionWindow w;
        w.layout = [] { return true; };
        w.contSize = {800 * 15, 400 * 15};
        w.blockSize = w.contSize;
        w.prompts.AnswerInput(answer);
        ImpostaBmp(w);
        EXPECT_EQ(w.ds.ZoomX, 1) << answer;
        EXPECT_EQ(w.ds.ZoomZ, 1) << answer;
        EXPECT_EQ(w.blockSize.Width, 800 * 15) << answer;
        // The answer is rejected before any layout is tried, unlike the case below, where the
        // layout itself reports the failure.
        EXPECT_EQ(w.layouts, 0) << answer;
    }
    // A layout that fails with the new size: zoom and picture stay as they were.
    test::FakeSectionWindow w;
    w.layout = [] { return false; };
    w.contSize = {800 * 15, 400 * 15};
    w.blockSize = w.contSize;
    w.prompts.AnswerInput("1200;600");
    ImpostaBmp(w);
    EXPECT_EQ(w.ds.ZoomX, 1);
    EXPECT_EQ(w.blockSize.Width, 800 * 15);
}

TEST(DecorationsTest, ElectrodeDiscsDepthMarksAndGridLines)
{
    test::FakeSectionWindow w;
    DataSet& ds = w.ds;
    test::PlaceElectrodes(ds, 3, 2, 10, 0, 1);
    ds.Elettrodi(2).X = 2.5;
    ds.Elettrodi(2).Z = 9;
    w.block.SetScale(-2, 12, 10, -14);
    DisegnaElettrodi(w);
    const auto discs = w.block.CallsOf(Kind::Circle);
    ASSERT_EQ(discs.size(), 3u);
    // The centre is the electrode's X and Z. Its terrain at 10 and its base at 0 play no part,
    // which is why Z is set to a value different from both.
    EXPECT_EQ(discs[1].Coordinates, (std::vector<double>{2.5, 9, 1.5}));
    EXPECT_EQ(discs[1].Fill, FillStyle::Solid);
    EXPECT_EQ(discs[1].FillColor, 0);
    // The discs are filled in black, but the picture is left with a white fill for whatever is
    // drawn next.
    EXPECT_EQ(w.block.FillColor(), 0xFFFFFF);

    // Nodes of electrodes 1..48: the tag's range 5..20 gives 15 segments.
    Line48(ds);
    ds.NodiTopografia.Redim(1, 48, 1, 2);
    for (int i = 1; i <= 48; ++i)
    {
        // The first column differs from the electrodes' X on purpose, so the test can tell which
        // of the two a line's x comes from.
        ds.NodiTopografia(i, 1) = static_cast<float>(i);
        ds.NodiTopografia(i, 2) = 100.0f - i;
    }
    struct Case
    {
        const char* tag;
        int segments;
    };
    // The third and fourth numbers of the tag are the first and last electrode, and each
    // neighbouring pair gives one segment: 20 - 5 = 15. A range running past the line is cut at
    // electrode 48, so 40 to 60 gives 8.
    for (const Case& c :
         {Case{"1 48 5 20", 15}, Case{"1 48 7 7", 0}, Case{"", 0}, Case{"1 48 40 60", 8}})
    {
        ds.PicBlockTag = c.tag;
        w.block.ClearCalls();
        DisegnaDepthXZ(w);
        const auto lines = w.block.CallsOf(Kind::Line);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.segments)) << c.tag;
        if (c.segments == 15)
        {
            EXPECT_EQ(ds.ElettrodoInizialeCTL, 5);
            EXPECT_EQ(ds.ElettrodoFinaleCTL, 20);
            // Electrode 5 stands at 2 * 4 = 8 m and its node is at 100 - 5 = 95. The x is the
            // electrode's position, not the 5 in the node table's first column.
            EXPECT_EQ(lines[0].Coordinates, (std::vector<double>{8, 95, 10, 94}));
        }
    }
    ds.PicBlockTag = "1 48 5 20";
    // An upper bound below the lower one empties the node table. The tag is valid again, so the
    // missing lines are due to the table alone.
    ds.NodiTopografia.Redim(1, 0, 1, 2);
    w.block.ClearCalls();
    DisegnaDepthXZ(w);
    EXPECT_TRUE(w.block.CallsOf(Kind::Line).empty());

    // Grid modes 0 (X) and 2 (Z): only the vertical lines, dashed and dotted.
    ds.PicBlockTag = "1 48 1 48";
    Elemento(ds, -1) = 10;
    Elemento(ds, -5) = 5;
    ds.DimCellaZ = 2;
    ds.ModoGrigliaX = 0;
    ds.ModoGrigliaZ = 2;
    w.block.ClearCalls();
    DisegnaGrid(w);
    // The check inside the loop would pass on an empty list, so this flag also proves that lines
    // were drawn.
    bool dotted = false;
    for (const auto& line : w.block.CallsOf(Kind::Line))
    {
        // Equal x at both ends means a vertical line, so a single horizontal one fails the test.
        EXPECT_EQ(line.Coordinates[0], line.Coordinates[2]);
        dotted = dotted || line.Style == DrawStyle::Dot;
    }
    EXPECT_TRUE(dotted);
    EXPECT_FALSE(w.block.CallsOf(Kind::Line).empty());
}

TEST(DecorationsTest, LabelsMoveToTheirPlaces)
{
    test::FakeSectionWindow w;
    // With characters 10 pixels wide, "ab" measures 20 pixels, the width used in the sum below.
    w.block.SetTextMetrics(10, 13);
    w.ds.rhoc.push_back({"ab", "1 2 3 100 7", 0, 0, true});
    // 20 pixels of a 600-pixel picture 150 units wide: 5 units.
    w.block.SetScale(0, 0, 150, -50);
    DisegnaLabel(w);
    // The last two numbers of the label's tag are its position, 100 across and 7 down.
    EXPECT_EQ(w.ds.rhoc[0].Left, 100);
    EXPECT_EQ(w.ds.rhoc[0].Top, 7);
    w.block.SetScale(150, 0, -150, -50);
    DisegnaLabel(w);
    // On a mirrored scale x falls towards the right, so the text's left edge has to sit 5 units
    // higher for the label to cover the same stretch of the section.
    EXPECT_EQ(w.ds.rhoc[0].Left, 105);
    EXPECT_EQ(w.Events("labels").size(), 2u);
}

TEST(DecorationsTest, BackgroundModelOnTheResistivityScale)
{
    test::FakeSectionWindow w;
    DataSet& ds = w.ds;
    test::PlaceElectrodes(ds, 3, 2, 10, 0, 1);
    test::MakeGrid(ds, 3, 2, 5.0f);
    // The background is indexed by row and then column, whereas the section grid takes plane,
    // column, row: entry (2, 3) ends up in node (3, 2).
    ds.GrigliaBkg.Redim(1, 4, 1, 3);
    ds.GrigliaBkg(1, 1) = 100;
    ds.GrigliaBkg(2, 3) = 1000;
    // Zero and negative values have no logarithm, so their nodes must keep the 5 that MakeGrid put
    // there.
    ds.GrigliaBkg(1, 2) = 0;
    ds.GrigliaBkg(2, 2) = -4;
    // Rows 3 and 4 lie outside the grid: skipped.
    ds.GrigliaBkg(4, 1) = 10;
    ds.IntervalloValori(0) = {3.5f, 0.5f};
    ds.LimitiScala(0) = {3.0f, 1.0f};
    ds.GrandezzaVisualizzata = 1;
    VisualizzaBackGround(w);
    // The background is shown as quantity 3, whichever was shown before, and that quantity takes
    // over the value range and the scale limits of quantity 0 so that the two can be compared.
    EXPECT_EQ(ds.GrandezzaVisualizzata, 3);
    // Values are stored as base 10 logarithms: 100 becomes 2 and 1000 becomes 3.
    EXPECT_FLOAT_EQ(ds.GrigliaSezione(-3, 1, 1), 2.0f);
    EXPECT_FLOAT_EQ(ds.GrigliaSezione(-3, 3, 2), 3.0f);
    EXPECT_EQ(ds.GrigliaSezione(-3, 2, 1), 5.0f);
    EXPECT_EQ(ds.GrigliaSezione(-3, 2, 2), 5.0f);
    EXPECT_EQ(ds.IntervalloValori(3).Upper, 3.5f);
    EXPECT_EQ(ds.LimitiScala(3).Lower, 1.0f);
    ASSERT_EQ(w.infoSB.size(), 2u);
    EXPECT_EQ(w.infoSB[1], "Background Model");
}

TEST(DecorationsTest, WindowColourBar)
{
    test::FakeSectionWindow w;
    DataSet& ds = w.ds;
    for (int i = 1; i <= 256; ++i)
    {
        // Each colour is its own index, so a box's painted colour tells which entry of the scale
        // it shows.
        w.colori.At(0, i) = i;
    }
    w.block.SetScale(0, 50, 100, -50);
    ds.FormatoScala = "0.#";
    ds.LimitiScala(0) = {3.0f, 1.0f};
    DisegnaScalaColori(w, 0, 100, 40);
    const auto boxes = w.block.CallsOf(Kind::Box);
    ASSERT_EQ(boxes.size(), 256u);
    // The bar is 30 units wide from 35, and box i covers 35 + 30 * i / 256 to 35 + 30 * (i + 1) /
    // 256. With i starting at 1, the last box ends at 257 / 256.
    EXPECT_NEAR(boxes[0].Coordinates[0], 30.0 / 256 + 35, 1e-9);
    EXPECT_NEAR(boxes[255].Coordinates[2], 30.0 * 257 / 256 + 35, 1e-9);
    EXPECT_EQ(boxes[0].Painted, 1);
    EXPECT_EQ(boxes[255].Painted, 256);
    std::vector<double> ticks;
    for (const auto& line : w.block.CallsOf(Kind::Line))
    {
        EXPECT_EQ(line.Painted, kBluTacche);
        ticks.push_back(line.Coordinates[0]);
    }
    ASSERT_EQ(ticks.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
    {
        // Ticks stand every 64 boxes, at the left edges of boxes 1, 65, 129 and 193, and the fifth
        // at the right edge of box 256.
        EXPECT_NEAR(ticks[k], 35 + 30.0 * (64 * k + 1) / 256, 1e-9);
    }
    const auto labels = [&]
    {
        std::vector<std::string> texts;
        for (const auto& print : w.block.CallsOf(Kind::Print))
        {
            texts.push_back(print.Text);
        }
        return texts;
    };
    // The labels split the logarithmic range evenly, at exponents 1, 1.5, 2, 2.5 and 3, and are
    // printed as plain values. The format keeps its decimal point even when no decimals follow.
    // The two titles come after them.
    EXPECT_EQ(labels(), (std::vector<std::string>{"10.", "31.6", "100.", "316.2", "1000.",
                                                  "[Resistivity]", "[Ohm*m]"}));

    w.block.ClearCalls();
    ds.GrandezzaVisualizzata = 1;
    ds.LimitiScala(1) = {20.0f, 0.0f};
    DisegnaScalaColori(w, 0, 100, 40);
    // Quantity 1 is linear, so its quarter steps from 0 to 20 are used directly.
    EXPECT_EQ(labels(), (std::vector<std::string>{"0.", "5.", "10.", "15.", "20.",
                                                  "[Chargeability]", "[mV/V]"}));

    // Quantity 3 after an interpolated pseudosection: the pseudosection's code as title.
    w.block.ClearCalls();
    ds.GrandezzaVisualizzata = 3;
    ds.DatiInterpolati = true;
    ds.CodiceGrandezzaPseudo = "Rho";
    DisegnaScalaColori(w, 0, 100, 40);
    // The five tick labels come first, so index 5 is the left title.
    EXPECT_EQ(labels()[5], "  Rho");

    ds.ZoomX = 0;
    EXPECT_THROW(DisegnaScalaColori(w, 0, 100, 40), RuntimeError);
}

TEST(TopographyStripTest, MarkersFollowTheElectrodes)
{
    test::FakeSectionWindow w;
    DataSet& ds = w.ds;
    Line48(ds);
    for (int e = 1; e <= 48; ++e)
    {
        ds.Elettrodi(e).Z = 90.0f + e / 5.0f;
        // Half a metre away from X, so the markers show whether they follow the distance along the
        // line or X.
        ds.Elettrodi(e).Progressiva = 2.0f * (e - 1) + 0.5f;
    }
    // The last electrode already has a mark and the first has none. The drawing must give the
    // first one 1 and leave this 2 as it is.
    ds.Elettrodi(48).Mark = 2;
    ds.Elettrodi(12).Mark = 1;
    DisegnaTopografia(w, 0);
    EXPECT_EQ(ds.Elettrodi(1).Mark, 1);
    EXPECT_EQ(ds.Elettrodi(48).Mark, 2);
    EXPECT_EQ(ds.Elettrodi(2).Mark, 0);
    ASSERT_EQ(w.markers.size(), 48u);
    const MarkerPlace& m = w.markers[12];
    // Surface data are placed by Progressiva, 2 * 11 + 0.5 = 22.5, less an offset of 1; X would
    // give 21. The top is the electrode's Z of 92.4 plus 0.5.
    EXPECT_FLOAT_EQ(static_cast<float>(m.Left), 22.5f - 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(m.Top), 90.0f + 12 / 5.0f + 0.5f);
    EXPECT_EQ(m.ToolTip, "Elect. n.  12");
    EXPECT_EQ(m.Caption, "\u00B7");
    EXPECT_EQ(m.Tag, " 12");
    // Marked electrodes are red: 12, marked above, and the two ends. Electrode 2 has no mark and
    // is not.
    EXPECT_TRUE(m.Red);
    EXPECT_TRUE(w.markers[1].Red);
    EXPECT_TRUE(w.markers[48].Red);
    EXPECT_FALSE(w.markers[2].Red);
    EXPECT_TRUE(w.markerVisible[30]);
    EXPECT_EQ(w.Events("CancellaLineeLivello").size(), 1u);
    // The layout ran: the strip has the section's scale.
    EXPECT_NEAR(w.tom.ScaleLeft(), -18.8, 1e-4);

    // Cross-hole data are placed by X, and the ends keep their marks.
    ds.DatiSuperficie = false;
    ds.DatiCrossHole = true;
    ds.Elettrodi(2).X = 40;
    DisegnaTopografia(w, 1);
    // X of 40 less the same offset of 1. Progressiva, still 2.5, would have given 1.5.
    EXPECT_FLOAT_EQ(static_cast<float>(w.markers[2].Left), 39.0f);
    EXPECT_EQ(ds.Elettrodi(2).Mark, 0);
}

} // namespace
} // namespace resivo
