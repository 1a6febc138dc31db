/*
 * Tests the mouse gestures on the boxes of the interactive pseudosection: showing a datum, editing
 * its value, skipping one datum or a whole row, and picking the two groups for the level
 * interpolation. Scene builds a small section and draws it, then each test sends presses, releases
 * and double clicks through the handlers and reads the result from the data set and the fake
 * window. A datum has the same index in its box, its point and its measurement, and an edit or a
 * skip must reach both records. The two-group pick also depends on the phase left by the press
 * before it.
 */
#include "InteractiveTestSupport.h"

#include "pseudo/PseudoPick.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

using test::FakeInteractiveWindow;
using test::Punto;

// Yellow when red is the low byte, as in a Windows COLORREF; read as red, green, blue from the top
// the same number would be cyan.
constexpr Colour kYellow = 0x00FFFF;

// Row 1: five points 2 m apart from 3 m with a gap after 7 m (3, 5, 7, 11, 13); row 2: 4, 6, 8;
// row 3: one point. Markers of electrodes 1..8 at (2 (e - 1), 0.25), black.
struct Scene
{
    // The data are numbered in the order listed: 1 to 5 are row 1, 6 to 8 are row 2 and 9 is row
    // 3. The tests use these numbers directly, so a point inserted here shifts them all.
    Scene()
    {
        test::PuntiFatti(w_, 8, 2.0f,
                         {{3, 1, 10},
                          {5, 1, 20},
                          {7, 1, 30},
                          {11, 1, 40},
                          {13, 1, 50},
                          {4, 2, 10},
                          {6, 2, 20},
                          {8, 2, 30},
                          {6, 3, 15}});
        for (int e = 1; e <= 8; ++e)
        {
            w_.corners[e] = {2.0 * (e - 1), 0.25};
            w_.colours[e] = 0;
        }
        FrameVisibili(ds(), 1, ds().NumMisure);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(DisegnaPseudoIAZoom(w_));
    }

    DataSet& ds() { return w_.section.ds; }
    void Press(std::int32_t i, int button, int shift) { framePS_MouseDown(w_, i, button, shift); }

    FakeInteractiveWindow w_;
};

class PickTest : public ::testing::Test, protected Scene
{
};

TEST_F(PickTest, ShiftRightShowsValueElectrodesAndDescription)
{
    ds().PuntiPseudo(1).Rho = 151.6f;
    ds().PuntiPseudo(1).TipoArray = 2;
    ds().PuntiPseudo(1).ElettrodoN = -1000;
    // The box's tag lists the electrodes as A;B;M;N. The 0 in the last place means that N is not
    // used, so its label stays hidden and no marker is coloured for it.
    ds().framePS[1].Tag = "1;2;3;0";
    Press(1, kTastoDestro, kMaiuscolo);
    // The value is rounded to a whole number, 151.6 to 152, and a blank stands where a minus sign
    // would go.
    EXPECT_EQ(ds().framePS[1].Caption, " 152");
    // Pole-pole: A and B half a text height below their markers, M 1.3 above (the strip's
    // heights grow upwards, so its text height is negative).
    const Picture& strip = w_.section.tom;
    const double w = strip.TextWidth("A1");
    const double h = strip.TextHeight("A1");
    ASSERT_LT(h, 0);
    const auto& l = ds().lblABMN;
    EXPECT_EQ(l[0].Caption, "A1");
    // The marker of electrode 1 is at X 0, so half a text width to the left centres the letter on
    // it.
    EXPECT_FLOAT_EQ(l[0].Left, static_cast<float>(0 - 0.5 * w));
    EXPECT_FLOAT_EQ(l[0].Top, static_cast<float>(0.25 + 0.5 * h));
    EXPECT_EQ(l[1].Caption, "B2");
    EXPECT_FLOAT_EQ(l[1].Top, static_cast<float>(0.25 + 0.5 * h));
    EXPECT_EQ(l[2].Caption, "M3");
    EXPECT_FLOAT_EQ(l[2].Top, static_cast<float>(0.25 - 1.3 * h));
    EXPECT_FALSE(l[3].Visible);
    for (int e : {1, 2, 3})
    {
        EXPECT_EQ(w_.colours[e], kYellow) << e;
    }
    EXPECT_EQ(w_.colours[4], 0);
    EXPECT_TRUE(ds().LabelPS.Visible);
    EXPECT_EQ(ds().LabelPS.Caption, ds().framePS[1].ToolTipText);

    // The release puts back the marker colours and hides the letters and the description, but the
    // value written on the box stays. The next press with Shift takes it off again, so the caption
    // is a toggle while the rest lasts only as long as the button is held.
    framePS_MouseUp(w_, 1, kTastoDestro, kMaiuscolo);
    for (int e : {1, 2, 3})
    {
        EXPECT_EQ(w_.colours[e], 0) << e;
    }
    EXPECT_FALSE(l[0].Visible);
    EXPECT_FALSE(ds().LabelPS.Visible);
    EXPECT_EQ(ds().framePS[1].Caption, " 152");
    Press(1, kTastoDestro, kMaiuscolo);
    EXPECT_EQ(ds().framePS[1].Caption, "");
}

// The factors multiply the text height (Dy) and width (Dx) around a marker. The last argument is
// the letter, 0 to 3 for A, B, M, N. For type 6 letters M and N go on opposite sides, -1.3 and
// 0.5, and an unknown type such as 0 gives no shift.
TEST_F(PickTest, LetterPlacesByArrayType)
{
    EXPECT_EQ(FattoriLettera(6, true, false, 2).Dy, -1.3);
    EXPECT_EQ(FattoriLettera(6, true, false, 3).Dy, 0.5);
    EXPECT_EQ(FattoriLettera(3, true, false, 2).Dy, 0.5);
    EXPECT_EQ(FattoriLettera(3, false, true, 2).Dx, 1);
    EXPECT_EQ(FattoriLettera(3, false, false, 0).Dx, 0);
    EXPECT_EQ(FattoriLettera(0, true, false, 0).Dy, 0);
}

TEST_F(PickTest, ValueEdit)
{
    struct Case
    {
        std::int16_t quantity;
        float k;
        const char* answer;
        float rho;
        float v;
        float m;
    };
    // I 10 and K 5: V = Rho x 2.
    const std::vector<Case> cases = {
        {0, 5, "250", 250, 500, 0}, {0, 5, "0", 10, 20, 0},   {0, 5, "abc", 10, 20, 0},
        {0, 5, "", 10, 20, 0},      {0, 0, "250", 10, 20, 0}, {0, 5, "1e40", 10, 20, 0},
        {0, 5, "-2", 10, 20, 0},    {1, 5, "-3", 10, 20, -3}, {1, 5, "", 10, 20, 0},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case, so that an accepted value or an earlier prompt does not carry
        // over into the next one.
        Scene fresh;
        DataSet& ds = fresh.ds();
        ds.GrandezzaVisualizzata = c.quantity;
        // The chargeability scale runs from -10 to 10, so the answer -3 falls inside it.
        ds.LimitiScala(1) = {10, -10};
        ds.PuntiPseudo(2).Rho = 10;
        ds.PuntiPseudo(2).V = 20;
        ds.Misure(2).Rho = 10;
        ds.Misure(2).V = 20;
        ds.PuntiPseudo(2).K = c.k;
        fresh.w_.section.prompts.AnswerInput(c.answer);
        fresh.Press(2, kTastoSinistro, kControllo);
        EXPECT_EQ(ds.PuntiPseudo(2).Rho, c.rho) << c.answer;
        EXPECT_EQ(ds.Misure(2).Rho, c.rho) << c.answer;
        EXPECT_EQ(ds.PuntiPseudo(2).V, c.v) << c.answer;
        EXPECT_EQ(ds.Misure(2).V, c.v) << c.answer;
        EXPECT_EQ(ds.PuntiPseudo(2).Caricabilita, c.m) << c.answer;
        EXPECT_EQ(ds.Misure(2).M, c.m) << c.answer;
        // A refused answer is not asked for again: there is one prompt in every case.
        ASSERT_EQ(fresh.w_.section.prompts.History().size(), 1u);
        EXPECT_EQ(fresh.w_.section.prompts.History()[0].title,
                  c.quantity == 0 ? "Modify Rho [ohm*m] value"
                                  : "Modify m [% chargeability] value");
    }
}

TEST_F(PickTest, SkipOrders)
{
    framePS_DblClick(w_, 6);
    framePS_DblClick(w_, 7);
    // Order 1 is the latest skip, and each new skip pushes the earlier ones up by one. Datum 6 was
    // skipped first, so it holds 2 once 7 is skipped.
    EXPECT_EQ(ds().PuntiPseudo(6).OrdineEsclusione, 2);
    EXPECT_EQ(ds().PuntiPseudo(7).OrdineEsclusione, 1);
    EXPECT_EQ(ds().Misure(6).OrdineEsclusione, 2);
    EXPECT_EQ(ds().Misure(7).Escluso, -1);
    EXPECT_FALSE(ds().framePS[7].Visible);
    EXPECT_EQ(w_.section.block.Point(6, 4), 0xFFFFFF);

    // A row of five, one of them skipped before: all five get order 1.
    framePS_DblClick(w_, 2);
    Press(4, kTastoSinistro, kControllo + kAlt);
    for (int i = 1; i <= 5; ++i)
    {
        EXPECT_EQ(ds().PuntiPseudo(i).OrdineEsclusione, 1) << i;
        EXPECT_EQ(ds().PuntiPseudo(i).Escluso, -1) << i;
        EXPECT_FALSE(ds().framePS[static_cast<std::size_t>(i)].Visible) << i;
    }
    EXPECT_EQ(ds().PuntiPseudo(6).OrdineEsclusione, 4);
    EXPECT_EQ(ds().PuntiPseudo(7).OrdineEsclusione, 3);
    // Datum 8 shares row 2 with the skipped 6 and 7 but was never skipped itself, so it is still
    // shown.
    EXPECT_TRUE(ds().framePS[8].Visible);
}

TEST_F(PickTest, OtherGesturesAndBadIndicesDoNothing)
{
    const DataSet before = ds();
    Press(2, kTastoSinistro, kMaiuscolo + kAlt);
    // Button 4 is neither the left nor the right one.
    Press(2, 4, 0);
    Press(0, kTastoSinistro, kControllo + kAlt);
    Press(99, kTastoDestro, kMaiuscolo);
    framePS_DblClick(w_, -1);
    // Ten is the first index past the nine data, the edge of the range; 0 is the unused slot at
    // the other edge.
    framePS_DblClick(w_, 10);
    framePS_MouseUp(w_, 99, kTastoDestro, 0);
    for (std::int32_t i = 1; i <= ds().NumMisure; ++i)
    {
        EXPECT_EQ(ds().PuntiPseudo(i).OrdineEsclusione, 0) << i;
        EXPECT_EQ(ds().framePS[static_cast<std::size_t>(i)].Caption, "") << i;
    }
    EXPECT_EQ(ds().FaseSelezione, 0);
    EXPECT_TRUE(w_.section.prompts.History().empty());
}

TEST_F(PickTest, AltPairPicksTwoGroupsAndDrawsTheRowProfile)
{
    Press(2, kTastoSinistro, kAlt);
    EXPECT_EQ(ds().FaseSelezione, 1);
    // The row: 3, 5, 7, 11, 13; within 4 m of 5: 3, 5, 7.
    EXPECT_EQ(ds().NumPuntiSelezionati, 3);
    // Slot 0 is unused, and the data of the row follow from slot 1 in order of abscissa.
    EXPECT_EQ(ds().PuntiRiga, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ds().LnaTag, "4");
    // Segment j joins the points j and j + 1 of the row. The third would cross the gap from 7 to
    // 11, so it is hidden, although it still gets the width of a picked segment.
    const std::vector<bool> shown = {true, true, false, true};
    for (std::size_t j = 1; j <= 4; ++j)
    {
        EXPECT_EQ(ds().Lna[j].Visible, shown[j - 1]) << j;
    }
    // Heights: (log10(rho) - 0) / (2 x 2): 10 ohm m at 0.25, 20 at 0.325.
    EXPECT_FLOAT_EQ(ds().Lna[1].Y1, 0.25f);
    EXPECT_NEAR(ds().Lna[1].Y2, std::log10(20.0) / 4, 1e-6);
    // Segments starting at a picked point are 3 wide.
    EXPECT_EQ(ds().Lna[1].BorderWidth, 3);
    EXPECT_EQ(ds().Lna[3].BorderWidth, 3);
    EXPECT_EQ(ds().Lna[4].BorderWidth, 1);
    EXPECT_EQ(ds().framePS[1].BorderStyle, 1);
    EXPECT_EQ(ds().framePS[4].BorderStyle, 0);

    // The second press, on row 2 at 12 m, still collects on row 1: 11 and 13.
    ds().LimitiDati(8) = 14;
    ds().PuntiPseudo(8).X = 12;
    Press(8, kTastoSinistro, kAlt);
    EXPECT_EQ(ds().FaseSelezione, 2);
    EXPECT_EQ(ds().NumPuntiSelezionati, 5);
    // Column 0 keeps the two points that face the gap: 3, the rightmost of the first group, and 4,
    // the leftmost of the second. AdattaLivello takes them as P1 and P2.
    EXPECT_EQ(ds().PuntiSelezionati(1, 0), 3);
    EXPECT_EQ(ds().PuntiSelezionati(2, 0), 4);
    EXPECT_EQ(ds().framePS[4].BorderStyle, 1);
    EXPECT_EQ(ds().framePS[5].BorderStyle, 1);
    // The pressed box lies on another row, so it gives only the abscissa and is not picked itself.
    EXPECT_EQ(ds().framePS[8].BorderStyle, 0);
    EXPECT_EQ(ds().Lna[4].BorderWidth, 3);

    // A third press starts again and clears every border but its own group's.
    Press(9, kTastoSinistro, kAlt);
    EXPECT_EQ(ds().FaseSelezione, 1);
    EXPECT_EQ(ds().framePS[9].BorderStyle, 1);
    for (int i = 1; i <= 8; ++i)
    {
        EXPECT_EQ(ds().framePS[static_cast<std::size_t>(i)].BorderStyle, 0) << i;
    }
    // A row of one point: no segment, tag 0.
    EXPECT_EQ(ds().LnaTag, "0");
    for (std::size_t j = 1; j < ds().Lna.size(); ++j)
    {
        EXPECT_FALSE(ds().Lna[j].Visible) << j;
    }
}

TEST_F(PickTest, EqualColourLimitsDrawNoProfile)
{
    // The profile heights are divided by the span of the scale, which is zero here. The pick must
    // still go through, only without the drawing.
    ds().LimitiScala(0) = {1.0f, 1.0f};
    Press(2, kTastoSinistro, kAlt);
    EXPECT_EQ(ds().FaseSelezione, 1);
    for (std::size_t j = 1; j < ds().Lna.size(); ++j)
    {
        EXPECT_FALSE(ds().Lna[j].Visible) << j;
    }
}

TEST_F(PickTest, LongRowsAndPairsGrowTheLists)
{
    // Forty points on one row of a line of 8 electrodes (the lists start with room for 16).
    FakeInteractiveWindow w;
    std::vector<Punto> punti;
    for (int k = 0; k < 40; ++k)
    {
        punti.push_back({1.0f + 0.05f * k, 1, 10});
    }
    test::PuntiFatti(w, 8, 2.0f, punti);
    FrameVisibili(w.section.ds, 1, 40);
    ASSERT_TRUE(DisegnaPseudoIAZoom(w));
    framePS_MouseDown(w, 20, kTastoSinistro, kAlt);
    // Slot 0 plus the 40 points; the tag counts the 39 segments between them.
    EXPECT_EQ(w.section.ds.PuntiRiga.size(), 41u);
    EXPECT_EQ(w.section.ds.LnaTag, "39");
    framePS_MouseDown(w, 20, kTastoSinistro, kAlt);
    // The second press takes the same 40 points again as the second group. Points shared by both
    // groups are not merged, so the table must hold 80.
    EXPECT_EQ(w.section.ds.NumPuntiSelezionati, 80);
}

} // namespace
} // namespace resivo
