/*
 * Checks how the interactive pseudosection is laid out and painted, using a fake window whose
 * drawing surface, status texts and colour scales can be read back. Data come from sample files or
 * from PuntiFatti; they pass through the set-up calls, which fix the level factor and the visible
 * window, and then become boxes in framePS, records in CelleDisegnate and pixels on the block.
 * Point i, box i and record i share one index, counted from 1. The array type and the points must
 * be in place before the drawing call, since the expected sizes follow from both.
 */
#include "InteractiveTestSupport.h"
#include "PseudoTestSupport.h"

#include "pseudo/PuntiPseudo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace resivo
{
namespace
{

using test::FakeInteractiveWindow;
using test::Punto;

// The boxes' tops by level: the distance between the tops of levels 1 and 2.
float PassoLivelli(const DataSet& ds)
{
    // Starting from NAN makes a missing level fail: if no visible box is found on level 1 or 2,
    // the difference stays NAN, and EXPECT_NEAR rejects that for any tolerance. With several boxes
    // on a level, the last one sets the top.
    float top1 = NAN;
    float top2 = NAN;
    for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
    {
        const RiquadroPS& box = ds.framePS.at(static_cast<std::size_t>(i));
        const std::int16_t level = ds.PuntiPseudo(i).IndiceLivello;
        if (box.Visible && level == 1)
        {
            top1 = box.Top;
        }
        if (box.Visible && level == 2)
        {
            top2 = box.Top;
        }
    }
    return top2 - top1;
}

TEST(InteractiveSetUp, WennerLineOfTheRb2Sample)
{
    RESIVO_REQUIRE_SAMPLES();
    FakeInteractiveWindow w;
    DataSet& ds = w.section.ds;
    test::LoadSample(ds, "reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3");
    ImpostaArray(ds, 6);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    CreaPseudoSezioneInterattiva(w);

    // With 3 m spacing a level step is 0.52 * 3 = 1.56 m, and DimCellaZ is half of it, 0.78. The
    // depth 24.18 is 15.5 such steps, so the deepest row keeps half a step below its centre. The
    // left edge, -1.5, is half a spacing before the first electrode.
    EXPECT_FLOAT_EQ(ds.FattoreZPseudo, 0.52f);
    EXPECT_FLOAT_EQ(ds.DimCellaZ, 0.78f);
    EXPECT_FLOAT_EQ(ds.AmpiezzaX, 216.0f);
    EXPECT_NEAR(ds.AmpiezzaZ, 24.18f, 1e-4);
    EXPECT_FLOAT_EQ(ds.FinestraPseudoIA(0), -1.5f);
    EXPECT_FLOAT_EQ(ds.FinestraPseudoIA(1), 216.0f);
    EXPECT_FLOAT_EQ(ds.FinestraPseudoIA(2), 0.0f);
    EXPECT_NEAR(ds.FinestraPseudoIA(3), 24.18f, 1e-4);
    EXPECT_NEAR(PassoLivelli(ds), 1.56f, 1e-4);
    EXPECT_TRUE(ds.PseudoInterattivaVisibile);
    EXPECT_EQ(ds.framePSTag, ds.NumMisure);
    EXPECT_EQ(w.section.infoSB.back(), "Pseudo Section OK");
    // rfind with start position 0 can match only at the beginning, so this tests the prefix and
    // leaves the rest of the panel text free.
    EXPECT_EQ(w.section.astBar[8].rfind("R(0): ", 0), 0u);
    EXPECT_TRUE(w.section.picBlockVisible);
}

TEST(InteractiveSetUp, LevelSpacingByArrayType)
{
    // Pole-pole levels stand 0.87 spacings apart; the IP sample's dipole-dipole data 1.0.
    FakeInteractiveWindow pp;
    DataSet& ds = pp.section.ds;
    ds = test::MakeDataSet(6, 2.0f,
                           {{2, 1, 0, 2, 0, 1, 1, 1, 0.87f * 2},
                            {2, 1, 0, 3, 0, 2, 1, 1.5, 1.74f * 2},
                            {2, 2, 0, 3, 0, 1, 1, 3, 0.87f * 2}});
    // A zero in FinestraXZ(2) stops the drawing, as the "zero divisor" case below shows, so the
    // hand-made set gets non-zero values here.
    ds.FinestraXZ.Fill(1.0f);
    ImpostaArray(ds, 2);
    ASSERT_TRUE(CreaDatiPseudoSezione(ds, true));
    CreaPseudoSezioneInterattiva(pp);
    EXPECT_FLOAT_EQ(ds.FattoreZPseudo, 0.87f);
    EXPECT_NEAR(PassoLivelli(ds), 0.87 * 2.0, 1e-5);

    // The sample requirement stands after the pole-pole half because that half is hand-made and
    // needs no file.
    RESIVO_REQUIRE_SAMPLES();
    FakeInteractiveWindow dd;
    test::LoadSample(dd.section.ds, "reda-07_tdip-data_syscal_ip/data_normal.bin", "1");
    ImpostaArray(dd.section.ds, 3);
    ASSERT_TRUE(CreaDatiPseudoSezione(dd.section.ds, true));
    CreaPseudoSezioneInterattiva(dd);
    EXPECT_FLOAT_EQ(dd.section.ds.FattoreZPseudo, 1.0f);
    EXPECT_NEAR(PassoLivelli(dd.section.ds), dd.section.ds.PassoMedio, 1e-5);
}

TEST(InteractiveSetUp, BlockSectionSpansTheElectrodes)
{
    FakeInteractiveWindow w;
    test::PuntiFatti(w, 8, 2.0f, {{2, 1, 10}, {4, 2, 20}}, 3);
    DataSet& ds = w.section.ds;
    // PuntiFatti leaves a factor of 1 behind. Type 6 in record 0 must replace it with 0.52, which
    // shows that the block section takes its factor from that record.
    ds.Quadripoli(0).TipoArray = 6;
    CreaSezioneBlocchi(w);
    EXPECT_FLOAT_EQ(ds.FattoreZPseudo, 0.52f);
    EXPECT_FLOAT_EQ(ds.DimCellaZ, 0.52f);
    // Three levels of 0.52 * 2 = 1.04 m give 3.12 m, with no extra half step. Sideways the window
    // likewise runs from electrode to electrode, 7 gaps * 2 m = 14, without the half-spacing
    // margin of the pseudosection.
    EXPECT_FLOAT_EQ(ds.AmpiezzaZ, 6 * 0.52f);
    EXPECT_FLOAT_EQ(ds.FinestraPseudoIA(0), 0.0f);
    EXPECT_FLOAT_EQ(ds.FinestraPseudoIA(1), 14.0f);
    EXPECT_FLOAT_EQ(ds.FinestraPseudoIA(3), 6 * 0.52f);
    EXPECT_TRUE(ds.PseudoInterattivaVisibile);
    EXPECT_EQ(w.section.infoSB.back(), "Pseudo Section OK");
}

TEST(InteractiveSetUp, BadDataEndQuietly)
{
    struct Case
    {
        const char* name;
        // Applied after PuntiFatti, so a case starts from data that would draw and changes only
        // what its name tells.
        std::function<void(DataSet&)> spoil;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"no data", [](DataSet& ds) { ds = DataSet(0); }, false},
        {"zero spacing", [](DataSet& ds) { ds.PassoMedio = 0; }, false},
        {"zero divisor", [](DataSet& ds) { ds.FinestraXZ(2) = 0; }, false},
        // One electrode's window holds no point: an empty drawing.
        {"one electrode", [](DataSet& ds) { ds.NumElettrodi = 1; }, true},
        {"cross-hole without the level",
         [](DataSet& ds)
         {
             ds.DatiSuperficie = false;
             ds.DatiCrossHole = true;
             ds.RigheCrossHole = 3;
             ds.ColonneCrossHole = 3;
             // Nothing in this case sets up a level 9, so the chosen level cannot be found and no
             // drawing is expected.
             ds.PassoPseudoIA = 9;
         },
         false},
    };
    for (const Case& c : cases)
    {
        FakeInteractiveWindow w;
        test::PuntiFatti(w, 6, 2.0f, {{2, 1, 10}, {4, 1, 20}});
        c.spoil(w.section.ds);
        CreaPseudoSezioneInterattiva(w);
        // The emptiness test comes first because back() on an empty container is undefined; a run
        // that reports nothing counts as not drawn.
        const bool drawn =
            !w.section.infoSB.empty() && w.section.infoSB.back() == "Pseudo Section OK";
        EXPECT_EQ(drawn, c.drawn) << c.name;
        // Checked for drawn and refused cases alike: an early exit must not leave the scale with a
        // background other than white.
        EXPECT_EQ(w.section.scales[0].BkgColour(), 0xFFFFFF) << c.name;
    }
}

TEST(InteractiveBoxes, TagAndToolTip)
{
    PuntoPseudo p;
    p.ElettrodoA = 10;
    p.ElettrodoB = 11;
    p.ElettrodoM = 13;
    // An electrode of -1000 is written as 0 in both the tag and the tooltip. Whole values keep
    // their decimal point in the tooltip, so 100 becomes "100." and 5 becomes "5.".
    p.ElettrodoN = -1000;
    p.V = 12.5f;
    p.I = 100;
    p.Rho = 250.25f;
    p.Caricabilita = 5;
    p.Q = 0.5f;
    p.K = -18.85f;
    p.X = 4.5f;
    p.Z = 0.416f;
    p.IndiceLivello = 1;
    EXPECT_EQ(TagPunto(p), "10;11;13;0");
    EXPECT_EQ(ToolTipPunto(p, 5),
              "n.5 A10 B11 M13 N0 V=12.5 I=100. rho=250.25 m=5. q=0.5 k=-18.85 X=4.5 Z=0.416 lz=1");
}

TEST(InteractiveBoxes, VisibilityColourAndRecords)
{
    FakeInteractiveWindow w;
    // Levels 1..4 of factor 1 on a 2 m line: the window reaches 9 m down.
    test::PuntiFatti(
        w, 8, 2.0f, {{2, 1, 10}, {4, 1, 20}, {6, 1, 30}, {8, 1, -5}, {4, 6, 40, 4}, {6, 6, 50, 6}});
    DataSet& ds = w.section.ds;
    // Two separate reasons to skip a point: an exclusion order on point 2 and a Q of 9999 on point
    // 3.
    ds.PuntiPseudo(2).OrdineEsclusione = 1;
    ds.PuntiPseudo(3).Q = 9999;
    FrameVisibili(ds, 1, 0);
    ASSERT_TRUE(DisegnaPseudoIAZoom(w));

    const ScalaColori& scale = w.section.scales[0];
    const auto colour = [&scale](double v) { return (*scale.GetColour(v))[1]; };
    const RiquadroPS& b1 = ds.framePS[1];
    EXPECT_TRUE(b1.Visible);
    EXPECT_EQ(b1.BackColor, colour(10));
    // Boxes are 4% wider than the 2 m spacing, so neighbours overlap slightly. Half the side is
    // 1.04, which puts the top of a box centred 2 m down at 0.96.
    EXPECT_FLOAT_EQ(b1.Width, 2.08f);
    EXPECT_FLOAT_EQ(b1.Top, 2.0f - 1.04f);
    EXPECT_EQ(w.section.block.Point(2, 2), colour(10));
    EXPECT_EQ(b1.Tag, "1;2;3;4");
    EXPECT_EQ(ds.CelleDisegnate[1].Valore, 10.0f);
    // The record stores the colour as a float; values up to 0xFFFFFF are represented exactly, so
    // an equality check holds.
    EXPECT_EQ(ds.CelleDisegnate[1].Sesto, static_cast<float>(colour(10)));

    // Skipped and bad-quality points keep hidden boxes and empty records.
    for (int i : {2, 3})
    {
        EXPECT_FALSE(ds.framePS[static_cast<std::size_t>(i)].Visible) << i;
        EXPECT_EQ(ds.CelleDisegnate[static_cast<std::size_t>(i)].X2, 0.0f) << i;
        EXPECT_EQ(ds.CelleDisegnate[static_cast<std::size_t>(i)].Valore, 0.0f) << i;
    }
    // Rho 0 or less: the background colour of the drawing (black), the value recorded.
    EXPECT_EQ(ds.framePS[4].BackColor, 0);
    EXPECT_EQ(w.section.block.Point(8, 2), 0);
    EXPECT_EQ(ds.CelleDisegnate[4].Valore, -5.0f);
    EXPECT_EQ(scale.BkgColour(), 0xFFFFFF);
    // Level row outside, pseudo-depth inside: drawn; both outside: dropped.
    EXPECT_TRUE(ds.framePS[5].Visible);
    // Points 5 and 6 both have level 6, whose row at 12 m lies below the 9 m window. Only their Z
    // differs, 4 against 6, and that decides which one is drawn.
    EXPECT_EQ(ds.framePS[5].BackColor, colour(40));
    EXPECT_FALSE(ds.framePS[6].Visible);
    EXPECT_EQ(ds.framePS[6].Width, 0.0f);
    EXPECT_EQ(w.section.infoSB.back(), "Pseudo Section OK");
    EXPECT_FALSE(ds.framePS[0].Visible);
    EXPECT_TRUE(w.section.framePS0Hidden);
}

TEST(InteractiveBoxes, CrossHoleShowsOneLevelAndConductivityOfZeroRho)
{
    FakeInteractiveWindow w;
    test::PuntiFatti(w, 8, 2.0f, {{2, 1, 10, 2}, {4, 1, 0, 4}, {6, 1, 30, 6}});
    DataSet& ds = w.section.ds;
    ds.DatiSuperficie = false;
    ds.DatiCrossHole = true;
    // PassoPseudoIA is 2 below, so point 1 on level 1 must stay hidden while points 2 and 3 show.
    ds.PuntiPseudo(1).Livello = 1;
    ds.PuntiPseudo(2).Livello = 2;
    ds.PuntiPseudo(3).Livello = 2;
    ds.AperturePseudo.Redim(0, 2);
    ds.AperturePseudo(0) = 2;
    ds.AperturePseudo(1) = 1;
    ds.AperturePseudo(2) = 2;
    ds.PassoPseudoIA = 2;
    ds.GrandezzaVisualizzata = kQuantityConductivity;
    // Upper limit first, as base-10 logarithms: 0.01 to 1. The conductivity of point 3, 1 / 30 =
    // 0.033, falls inside.
    ds.LimitiScala(4) = {0.0f, -2.0f};
    ASSERT_TRUE(DisegnaPseudoIAZoom(w));
    EXPECT_FALSE(ds.framePS[1].Visible);
    EXPECT_TRUE(ds.framePS[2].Visible);
    EXPECT_TRUE(ds.framePS[3].Visible);
    EXPECT_EQ(ds.framePS[2].BackColor, 0);
    // A Rho of 0 has no reciprocal; the record gets 0 and the box turns black instead of dividing
    // by zero.
    EXPECT_EQ(ds.CelleDisegnate[2].Valore, 0.0f);
    EXPECT_FLOAT_EQ(ds.CelleDisegnate[3].Valore, 1.0f / 30.0f);
    // The box is centred on the point's own X 6 and Z 6 with a side of 2, hence 5 and 5. Its level
    // index of 1 would have put it at 2 m.
    EXPECT_FLOAT_EQ(ds.framePS[3].Left, 5.0f);
    EXPECT_FLOAT_EQ(ds.framePS[3].Top, 5.0f);
    EXPECT_EQ(w.section.infoSB.back(), "Pseudo Section OK");
}

TEST(InteractiveBoxes, HidingABoxRepaintsItsNeighbours)
{
    FakeInteractiveWindow w;
    test::PuntiFatti(w, 8, 2.0f, {{2, 1, 10}, {4, 1, 20}, {6, 1, 30}});
    DataSet& ds = w.section.ds;
    FrameVisibili(ds, 1, 3);
    ASSERT_TRUE(DisegnaPseudoIAZoom(w));
    const Colour left = ds.framePS[1].BackColor;
    // The flag has to be cleared before DisegnaRiquadro, which then paints the area white and
    // restores what the neighbours cover. Box 1 spans 0.96 to 3.04 and box 2 spans 2.96 to 5.04,
    // so x = 3.02 belongs to both.
    ds.framePS[2].Visible = false;
    DisegnaRiquadro(w.section.block, ds, 2);
    EXPECT_EQ(w.section.block.Point(4, 2), 0xFFFFFF);
    // The overlap shared with box 1 is painted again in box 1's colour.
    EXPECT_EQ(w.section.block.Point(3.02, 2), left);
    EXPECT_EQ(RiquadroSotto(ds, 2, 2), 1);
    // A hidden box is not found under the pointer, and 0 means no box, which is unambiguous
    // because points count from 1.
    EXPECT_EQ(RiquadroSotto(ds, 4, 2), 0);
    EXPECT_EQ(RiquadroSotto(ds, 6.5, 1.5), 3);
}

} // namespace
} // namespace resivo
