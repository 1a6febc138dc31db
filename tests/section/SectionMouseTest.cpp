// The mouse and keys on the section picture over a fake window: the cell under the pointer,
// the value read-out, contours, the pointer's coordinates, the user labels and the colour-bar
// gesture.
#include "section/SectionMouse.h"

#include "common/LogScale.h"
#include "section/FakeSectionWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

/// A 3 x 3 node grid placed by hand: columns at x = 0, 10, 20, rows at z = 0, -10, -20
/// (downwards), on a picture of 10 pixels per metre from x 0..20 and z 1..-21. Cell (r, c)
/// holds `values[r - 1][c - 1]` in the shown plane (natural logarithms for resistivity).
void ThreeByThree(test::FakeSectionWindow& w, double v11 = 100, double v12 = 200, double v21 = 300,
                  double v22 = 400)
{
    // Natural logarithms here, so that the values stored below with std::log are read back as the
    // plain numbers passed in.
    w.base10 = false;
    w.block.Resize(200, 220);
    w.block.SetScale(0, 1, 20, -22);
    DataSet& ds = w.ds;
    // Sizes the grid; the node positions are then written by hand, so the mouse tests need no
    // drawing first.
    test::MakeGrid(ds, 3, 3, 0.0f);
    for (int c = 1; c <= 3; ++c)
    {
        for (int r = 1; r <= 3; ++r)
        {
            ds.GrigliaSezione(1, c, r) = 10.0f * (c - 1);
            ds.GrigliaSezione(2, c, r) = -10.0f * (r - 1);
        }
    }
    const double values[2][2] = {{v11, v12}, {v21, v22}};
    for (int r = 1; r <= 2; ++r)
    {
        // A cell takes its value from its upper-left node, so the last row and column of nodes
        // need none and keep 0.
        for (int c = 1; c <= 2; ++c)
        {
            const double v = values[r - 1][c - 1];
            // The same value goes into the planes of the different quantities, as a logarithm in 0
            // and -3 and plain in -1, so a test can switch quantity without filling the grid
            // again.
            ds.GrigliaSezione(0, c, r) = static_cast<float>(std::log(v));
            ds.GrigliaSezione(-1, c, r) = static_cast<float>(v);
            ds.GrigliaSezione(-3, c, r) = static_cast<float>(std::log(v));
        }
    }
    // Without a visible section a press reads nothing, so the tests would see no read-out.
    ds.SezioneVisibile = true;
}

TEST(SectionMouseTest, CellSearchTakesTheLeftColumnAndTheUpperRowOnEdges)
{
    struct Case
    {
        double X;
        double Y;
        std::optional<CellaSezione> Cell;
    };
    // An inner edge goes to the cell on its left or above it: x = 10 gives column 1 and z = -10
    // gives row 1. The outer edges still belong to the grid, so (0, 0) and (20, -20) are hits,
    // while half a metre beyond is not.
    const std::vector<Case> cases{
        {5, -5, CellaSezione{1, 1}},  {15, -15, CellaSezione{2, 2}}, {10, -5, CellaSezione{1, 1}},
        {5, -10, CellaSezione{1, 1}}, {20, -20, CellaSezione{2, 2}}, {0, 0, CellaSezione{1, 1}},
        {20.5, -5, std::nullopt},     {5, 0.5, std::nullopt},
    };
    test::FakeSectionWindow w;
    ThreeByThree(w);
    for (const Case& c : cases)
    {
        const std::optional<CellaSezione> cell = CellaSotto(w.ds, c.X, c.Y);
        ASSERT_EQ(cell.has_value(), c.Cell.has_value()) << c.X << " " << c.Y;
        if (cell)
        {
            EXPECT_EQ(cell->Riga, c.Cell->Riga) << c.X << " " << c.Y;
            EXPECT_EQ(cell->Colonna, c.Cell->Colonna) << c.X << " " << c.Y;
        }
    }

    // Counts beyond the grid read only its own nodes; a grid below 2 x 2 has no cell.
    w.ds.NumColonne = 9;
    // Nine columns and rows are claimed but three are there. The search has to stop at the array's
    // own bounds, so (15, -15) is still found and (25, -5) is not.
    w.ds.NumRighe = 9;
    EXPECT_TRUE(CellaSotto(w.ds, 15, -15).has_value());
    EXPECT_FALSE(CellaSotto(w.ds, 25, -5).has_value());
    w.ds.NumColonne = 1;
    EXPECT_FALSE(CellaSotto(w.ds, 5, -5).has_value());
}

TEST(SectionMouseTest, RightPressReadsTheCellInPanelNineAndRholbl)
{
    struct Case
    {
        std::int16_t Quantity;
        std::string Panel;
        std::string Label;
        bool Misfit = false;
    };
    // The upper-left cell holds 100 (resistivity and conductivity as natural logarithms).
    // Chargeability is read in its colour bar's unit; a misfit pseudosection in percent.
    const std::vector<Case> cases{
        {0, "Lg(R): 4.6", "Rho: 100."},
        {1, "m[mV/V]: 12.5", "m[mV/V]: 12.5"},
        {4, "c [Siem]: 100.", "c [Siem]: 100."},
        {0, "Misfit[%]: 100.", "Misfit[%]: 100.", true},
    };
    for (const Case& c : cases)
    {
        test::FakeSectionWindow w;
        // Chargeability gets a value with a decimal, which shows that no logarithm is undone on
        // the way.
        ThreeByThree(w, c.Quantity == 1 ? 12.5 : 100);
        w.ds.GrandezzaVisualizzata = c.Quantity;
        w.ds.PseudoVisibile = c.Misfit;
        w.ds.PseudoMisfit = c.Misfit;
        PicBlock_MouseDown(w, kMouseRight, 0, 5, -5);
        EXPECT_EQ(w.astBar[9], c.Panel) << c.Quantity;
        EXPECT_EQ(w.ds.Rholbl.Caption, c.Label) << c.Quantity;
        EXPECT_TRUE(w.ds.Rholbl.Visible);
        PicBlock_MouseUp(w, kMouseRight, 0, 5, -5);
        EXPECT_FALSE(w.ds.Rholbl.Visible);
    }

    // Outside the grid nothing is read, and the release still hides the label.
    test::FakeSectionWindow w;
    ThreeByThree(w);
    // A label left over from an earlier press: the press outside must keep its text, and the
    // release must hide it.
    w.ds.Rholbl = {"Rho: 7.", 1, 2, true};
    PicBlock_MouseDown(w, kMouseRight, 0, 20.5, -5);
    // Counting does not create the entry, as reading it with the index operator would.
    EXPECT_EQ(w.astBar.count(9), 0u);
    EXPECT_EQ(w.ds.Rholbl.Caption, "Rho: 7.");
    PicBlock_MouseUp(w, kMouseRight, 0, 20.5, -5);
    EXPECT_FALSE(w.ds.Rholbl.Visible);
}

TEST(SectionMouseTest, RholblStandsAboveThePointerInsideThePicture)
{
    // "Rho: 100." measures 6.3 x 1.3 m on the picture (7 and 13 pixels per character).
    struct Case
    {
        double X;
        double Y;
        double Left;
        double Top;
    };
    // The label is centred, half of 6.3 m to the left of the pointer, with its top 1.5 heights
    // above it. At x = 1 that would start at -2.15, so it starts at the pointer instead; at x = 19
    // it would end at 22.15, so it is pushed back to end at 20. At z = -0.5 the top would be 1.45,
    // above the picture's edge at 1, so it drops by two heights, 2.6 m.
    const std::vector<Case> cases{
        {9, -10, 9 - 3.15, -10 + 1.95},
        {1, -10, 1, -10 + 1.95},
        {19, -10, 20 - 6.3, -10 + 1.95},
        {9, -0.5, 9 - 3.15, -0.5 + 1.95 - 2.6},
    };
    for (const Case& c : cases)
    {
        test::FakeSectionWindow w;
        // The same value in all four cells keeps the text, and with it the label's width, the same
        // wherever the pointer is.
        ThreeByThree(w, 100, 100, 100, 100);
        PicBlock_MouseDown(w, kMouseRight, 0, c.X, c.Y);
        EXPECT_NEAR(w.ds.Rholbl.Left, c.Left, 1e-4) << c.X << " " << c.Y;
        EXPECT_NEAR(w.ds.Rholbl.Top, c.Top, 1e-4) << c.X << " " << c.Y;
    }
}

TEST(SectionMouseTest, ShiftLeftDrawsAtTheCellValueAndStoresAtMostOneHundredLevels)
{
    test::FakeSectionWindow w;
    ThreeByThree(w);
    w.ds.ContourAttivo = true;
    // The level is the stored logarithm, ln 200 for this cell, and it is drawn and kept in that
    // form without conversion.
    const float g = w.ds.GrigliaSezione(0, 2, 1);
    PicBlock_MouseDown(w, kMouseLeft, kKeyShift, 15, -5);
    ASSERT_EQ(w.Events("SingleContour").size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the event and leaves its further arguments open.
    EXPECT_EQ(w.Events("SingleContour")[0].rfind("SingleContour " + PlainText(g), 0), 0u);
    EXPECT_EQ(w.ds.NumLivelliContour, 1);
    EXPECT_EQ(w.ds.LivelliContour(1), g);

    w.ds.NumLivelliContour = 100;
    // A marker in the last slot. With 100 levels stored, the next line is still drawn and still
    // counted, to 101, but the marker must survive.
    w.ds.LivelliContour(100) = -1;
    PicBlock_MouseDown(w, kMouseLeft, kKeyShift, 5, -5);
    EXPECT_EQ(w.Events("SingleContour").size(), 2u);
    EXPECT_EQ(w.ds.NumLivelliContour, 101);
    EXPECT_EQ(w.ds.LivelliContour(100), -1);

    // Contours off: nothing.
    w.ds.ContourAttivo = false;
    PicBlock_MouseDown(w, kMouseLeft, kKeyShift, 5, -5);
    EXPECT_EQ(w.Events("SingleContour").size(), 2u);
}

TEST(SectionMouseTest, ShiftCtrlLeftDrawsAtATypedLevel)
{
    struct Case
    {
        std::string Answer;
        std::optional<float> Level;
    };
    // A typed value is plain and is stored as its logarithm. The other answers leave no level to
    // draw: an empty text, a text that is no number, a number beyond the range of a float, and a
    // negative one, which has no logarithm.
    const std::vector<Case> cases{
        {"250", static_cast<float>(std::log(250.0))},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1e40", std::nullopt},
        {"-5", std::nullopt},
    };
    for (const Case& c : cases)
    {
        test::FakeSectionWindow w;
        ThreeByThree(w);
        w.ds.ContourAttivo = true;
        // The answer is queued before the press, because the prompt is asked and answered inside
        // the handler.
        w.prompts.AnswerInput(c.Answer);
        PicBlock_MouseDown(w, kMouseLeft, kKeyShift + kKeyCtrl, 5, -5);
        ASSERT_EQ(w.prompts.History().size(), 1u) << c.Answer;
        EXPECT_EQ(w.prompts.History()[0].text, "Rho Value");
        EXPECT_EQ(w.prompts.History()[0].title, "Draw line @");
        // The default offered is the value of the cell under the pointer, turned back from its
        // logarithm.
        EXPECT_EQ(w.prompts.History()[0].defaultText, "100.");
        if (c.Level)
        {
            ASSERT_EQ(w.Events("SingleContour").size(), 1u);
            EXPECT_EQ(w.ds.NumLivelliContour, 1);
            EXPECT_FLOAT_EQ(w.ds.LivelliContour(1), *c.Level);
        }
        else
        {
            EXPECT_TRUE(w.Events("SingleContour").empty()) << c.Answer;
            EXPECT_EQ(w.ds.NumLivelliContour, 0) << c.Answer;
        }
    }
}

TEST(SectionMouseTest, OutsideTheGridOnlyTheSelectionIsAnchored)
{
    test::FakeSectionWindow w;
    ThreeByThree(w);
    w.ds.ContourAttivo = true;
    PicBlock_MouseDown(w, kMouseLeft, kKeyShift, 20.5, -5);
    PicBlock_MouseDown(w, kMouseLeft, kKeyShift + kKeyCtrl, 20.5, -5);
    EXPECT_TRUE(w.Events("SingleContour").empty());
    // The typed level needs a cell for its default, so outside the grid the question is not even
    // asked.
    EXPECT_TRUE(w.prompts.History().empty());

    // Selecting an area does not depend on a cell, so Ctrl+right sets the anchor outside the grid
    // as well.
    PicBlock_MouseDown(w, kMouseRight, kKeyCtrl, 20.5, 0.5);
    EXPECT_EQ(w.ds.Shape1.Left, 20.5f);
    EXPECT_EQ(w.ds.Shape1.Top, 0.5f);
    PicBlock_MouseMove(w, kMouseRight, kKeyCtrl, 15.5, 3.5);
    // The pointer went left and up from the anchor, yet the sizes are positive: 20.5 - 15.5 = 5
    // and 3.5 - 0.5 = 3.
    EXPECT_EQ(w.ds.Shape1.Width, 5.0f);
    EXPECT_EQ(w.ds.Shape1.Height, 3.0f);
    EXPECT_TRUE(w.ds.Shape1.Visible);

    // No section shown, an empty grid, a zero-size picture: nothing, and no failure.
    w.ds.SezioneVisibile = false;
    PicBlock_MouseDown(w, kMouseRight, 0, 5, -5);
    EXPECT_EQ(w.astBar.count(9), 0u);
    test::FakeSectionWindow empty;
    empty.ds.SezioneVisibile = true;
    // A picture of no size has no pixels to divide by, and its grid holds no nodes; each handler
    // has to come through both with any button.
    empty.block.Resize(0, 0);
    for (const int button : {kMouseLeft, kMouseRight, kMouseBoth})
    {
        PicBlock_MouseDown(empty, button, kKeyShift, 0, 0);
        PicBlock_MouseMove(empty, button, kKeyCtrl + kKeyAlt, 0, 0);
        PicBlock_MouseUp(empty, button, 0, 0, 0);
    }
    EXPECT_EQ(empty.astBar.count(9), 0u);
}

TEST(SectionMouseTest, MovesShowThePointerAndItsMapPosition)
{
    test::FakeSectionWindow w;
    ThreeByThree(w);
    PicBlock_MouseMove(w, 0, 0, 12.34, -3.21);
    // The panel rounds to one decimal, while the map label below keeps two for the same z.
    EXPECT_EQ(w.astBar[7], "X = 12.3  Z =-3.2");
    EXPECT_FALSE(w.ds.GeoLbl.Visible);

    w.ds.MostraCoordinateGeo = true;
    PicBlock_MouseMove(w, 0, 0, 12.34, -3.21);
    // No end coordinates have been given yet, so both map values still show zeros.
    EXPECT_EQ(w.ds.GeoLbl.Caption, "[Long. 00.00 Lati. 00.00 Z. -3.21]");
    EXPECT_TRUE(w.ds.GeoLbl.Visible);
    EXPECT_FLOAT_EQ(w.ds.GeoLbl.Top, -3.21f);

    // Electrodes 1..5 10 m apart; electrode 1 at (1000, 2000), electrode 5 at (1040, 2020):
    // 15 m along the line is electrode 2.5, a step and a half from the first end.
    test::PlaceElectrodes(w.ds, 5, 10, 0, -20, 1);
    w.ds.PassoMedio = 10;
    // Two triples of electrode number, easting and northing. One and a half of the four steps
    // between them give 1000 + 1.5 * 40 / 4 = 1015 and 2000 + 1.5 * 20 / 4 = 2007.5.
    w.ds.CoordinateEstremi = {1, 1000, 2000, 5, 1040, 2020};
    PicBlock_MouseMove(w, 0, 0, 15, 0);
    EXPECT_EQ(w.ds.GeoLbl.Caption, "[Long. 1015.00 Lati. 2007.50 Z. 0.0]");
    // Without end coordinates the last position stays.
    w.ds.CoordinateEstremi = {};
    PicBlock_MouseMove(w, 0, 0, 5, -1);
    // The map position is kept from the last move, but z still follows the pointer.
    EXPECT_EQ(w.ds.GeoLbl.Caption, "[Long. 1015.00 Lati. 2007.50 Z. -1.0]");
}

TEST(SectionMouseTest, KeysAndDoubleClicksCallTheirCommands)
{
    struct Case
    {
        int Key;
        int Shift;
        bool Interactive;
        bool Undo;
    };
    // Ctrl must be the sole modifier, so adding Shift stops the command, as does a hidden
    // interactive pseudosection.
    const std::vector<Case> cases{
        {kKeyCodeZ, kKeyCtrl, true, true},
        {kKeyCodeF11, kKeyCtrl, true, true},
        {kKeyCodeZ, kKeyCtrl + kKeyShift, true, false},
        {kKeyCodeZ, kKeyCtrl, false, false},
        {65, kKeyCtrl, true, false},
        {kKeyCodeZ, 0, true, false},
    };
    for (const Case& c : cases)
    {
        test::FakeSectionWindow w;
        w.ds.PseudoInterattivaVisibile = c.Interactive;
        PicBlock_KeyDown(w, c.Key, c.Shift);
        EXPECT_EQ(w.Events("UnDoSkipDato").size(), c.Undo ? 1u : 0u) << c.Key << " " << c.Shift;
    }

    test::FakeSectionWindow w;
    PicBlock_DblClick(w);
    // A double-click loads results just when there is nothing to show; the loop below checks that
    // a model or an interactive pseudosection each prevents it.
    EXPECT_EQ(w.Events("CaricaRisultatoIMA ").size(), 1u);
    for (const bool model : {true, false})
    {
        test::FakeSectionWindow shown;
        shown.ds.RisultatiPresenti = model;
        shown.ds.PseudoInterattivaVisibile = !model;
        PicBlock_DblClick(shown);
        EXPECT_TRUE(shown.Events("CaricaRisultatoIMA").empty());
    }
}

TEST(SectionMouseTest, CaptionsShortenTheValue)
{
    const DataSet ds(0);
    // The step grows with the size of the value; these cases fit 0.1, 1, 5, 10 and 50. Halves go
    // to the even multiple: 62.5 is 12.5 steps of 5 and becomes 12 steps, 60. The sign is kept,
    // and the text ends in a space.
    const std::vector<std::pair<double, std::string>> cases{
        {0.37, "0.4 "}, {7.6, "8 "},     {57, "55 "},   {62.5, "60 "},
        {234, "230 "},  {1234, "1250 "}, {-57, "-55 "},
    };
    for (const auto& [v, caption] : cases)
    {
        EXPECT_EQ(DidascaliaEtichetta(ds, v), caption) << v;
    }
}

TEST(SectionMouseTest, ShiftRightPinsALabelThatDoubleClicksAndPressesEdit)
{
    test::FakeSectionWindow w;
    ThreeByThree(w, 57);
    PicBlock_MouseDown(w, kMouseRight, kKeyShift, 5, -5);
    ASSERT_EQ(w.ds.rhoc.size(), 1u);
    // Labels are numbered from 1, so label 1 is element 0 of rhoc.
    EXPECT_EQ(w.ds.UltimaEtichetta, 1);
    EXPECT_EQ(w.astBar[9], "Lg(R): 4.04");
    // "55 " is 2.1 x 1.3 m: centred across the pointer, its top half a height above it.
    const EtichettaUtente& label = w.ds.rhoc[0];
    EXPECT_EQ(label.Caption, "55 ");
    // The Tag holds the text not shown at the moment, the cell, the position and the visibility.
    // The shown text is the shortened 55, so the exact 57 waits in the first field.
    EXPECT_EQ(label.Tag, "57.  1  1  3.95 -4.35 TRUE");
    EXPECT_FLOAT_EQ(label.Left, 3.95f);
    EXPECT_FLOAT_EQ(label.Top, -4.35f);
    EXPECT_TRUE(label.Visible);

    // A double-click swaps the caption with the first field of the Tag, and the Tag is written
    // again with single spaces. The caption's own trailing space goes along the first time, which
    // explains the two blanks after 55, and is lost when the field is split off again.
    rhoc_DblClick(w, 1);
    EXPECT_EQ(label.Caption, "57.");
    EXPECT_EQ(label.Tag, "55  1 1 3.95 -4.35 TRUE");
    rhoc_DblClick(w, 1);
    EXPECT_EQ(label.Caption, "55");
    EXPECT_EQ(label.Tag, "57. 1 1 3.95 -4.35 TRUE");

    // Ctrl+right: a new text; Cancel keeps it.
    w.prompts.AnswerInput("abc");
    // Two replies in order: the first Ctrl+right press gets the text, the second gets the cancel.
    w.prompts.CancelInput();
    rhoc_MouseDown(w, 1, kMouseRight, kKeyCtrl, 0, 0);
    EXPECT_EQ(w.prompts.History()[0].text, "Set Label Value");
    EXPECT_EQ(w.prompts.History()[0].title, "");
    // The question offers the Tag's text and not the caption, which reads 55 at this point.
    EXPECT_EQ(w.prompts.History()[0].defaultText, "57.");
    EXPECT_EQ(label.Caption, "abc");
    // A typed text replaces both the caption and the Tag's first field, so a later double-click
    // would swap it with itself.
    EXPECT_EQ(label.Tag, "abc 1 1 3.95 -4.35 TRUE");
    rhoc_MouseDown(w, 1, kMouseRight, kKeyCtrl, 0, 0);
    EXPECT_EQ(label.Caption, "abc");

    // Shift+right hides it; it stays loaded.
    rhoc_MouseDown(w, 1, kMouseRight, kKeyShift, 0, 0);
    EXPECT_FALSE(label.Visible);
    EXPECT_EQ(label.Tag, "abc 1 1 3.95 -4.35 FALSE");
    // Hiding keeps the element in place, so the numbers of the other labels do not move.
    EXPECT_EQ(w.ds.rhoc.size(), 1u);

    // A second label comes after it; labels that are not there, other buttons and a Tag
    // edited to one field do nothing harmful.
    PicBlock_MouseDown(w, kMouseRight, kKeyShift, 15, -15);
    // From here on the labels are reached by index, so the test does not depend on the earlier
    // reference surviving the growth of rhoc.
    ASSERT_EQ(w.ds.rhoc.size(), 2u);
    EXPECT_EQ(w.ds.rhoc[1].Caption, "400 ");
    // Numbers start at 1 and there are two labels, so 0 and -1 lie before the first and 3 lies
    // after the last.
    for (const int index : {0, 3, -1})
    {
        rhoc_DblClick(w, index);
        rhoc_MouseDown(w, index, kMouseRight, kKeyShift, 0, 0);
    }
    rhoc_MouseDown(w, 2, kMouseLeft, kKeyShift, 0, 0);
    EXPECT_TRUE(w.ds.rhoc[1].Visible);
    // A Tag without position or visibility: its one field still serves as text, and the label can
    // still be hidden.
    w.ds.rhoc[1].Tag = "x";
    rhoc_DblClick(w, 2);
    EXPECT_EQ(w.ds.rhoc[1].Caption, "x");
    rhoc_MouseDown(w, 2, kMouseRight, kKeyShift, 0, 0);
    EXPECT_FALSE(w.ds.rhoc[1].Visible);
}

/// Hands the scales' notices to the window's handler, as the window does for LSCE.
class Forward : public ScalaColoriEvents
{
public:
    explicit Forward(test::FakeSectionWindow& w) : w_(w) {}
    void ScaleChange(std::int16_t index, ScaleChangeCode code) override
    {
        // Logged before the handler runs, so the notice comes ahead of whatever the handler itself
        // logs.
        w_.Log("ScaleChange " + std::to_string(static_cast<int>(code)));
        LSCE_ScaleChange(w_, index, code);
    }

private:
    // Not owned. The tests declare the window before the forwarder, so the reference stays valid
    // for the forwarder's whole life.
    test::FakeSectionWindow& w_;
};

/// The model section drawn once, its scales numbered and their notices handed on; returns
/// the bar's centre in the picture's user units.
UserPoint DrawnWithBar(test::FakeSectionWindow& w, Forward& forward)
{
    test::ModelSection(w);
    for (std::int16_t s = 0; s < 6; ++s)
    {
        // A notice carries the index of its scale and the handler finds the scale by it, so the
        // numbers have to match the positions in the window.
        w.scales[static_cast<std::size_t>(s)].SetIndex(s);
        w.scales[static_cast<std::size_t>(s)].SetListener(&forward);
    }
    DisegnaSezione(w);
    // The first draw has left its own messages and calls. Clearing them lets the tests count from
    // zero.
    w.infoSB.clear();
    w.events.clear();
    w.block.ClearCalls();
    const ScalaColori& scale = w.scales[static_cast<std::size_t>(w.ds.ScalaAttiva)];
    // The bar's corners are in pixels and known once the section is drawn, while the mouse
    // handlers take user units, hence the conversion at the end.
    return {w.block.FromPixelX((scale.x1() + scale.x2()) / 2.0),
            w.block.FromPixelY((scale.y1() + scale.Y2()) / 2.0)};
}

int Redraws(const test::FakeSectionWindow& w)
{
    // A full drawing of the section reports this text once, so counting it counts the redraws.
    return static_cast<int>(std::count(w.infoSB.begin(), w.infoSB.end(), "Plot OK"));
}

TEST(ColourBarGestureTest, GrabBlanksAndEveryReleaseCommitsUntilAReset)
{
    test::FakeSectionWindow w;
    Forward forward(w);
    const UserPoint bar = DrawnWithBar(w, forward);

    PicBlock_MouseDown(w, kMouseBoth, 0, bar.X, bar.Y);
    EXPECT_TRUE(w.ds.ScalaInModifica);
    EXPECT_TRUE(w.ds.ClickSuScala);
    const std::vector<RecordingPicture::Call> boxes = w.block.CallsOf(Kind::Box);
    // Grabbing the bar blanks the section with a single white box and draws nothing else as a box.
    // The redraw has to wait for the release.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Painted, Rgb(255, 255, 255));
    EXPECT_TRUE(boxes[0].Filled);
    EXPECT_EQ(boxes[0].Coordinates[0], test::Elemento(w.ds, 1));
    EXPECT_EQ(boxes[0].Coordinates[1], test::Elemento(w.ds, 4));
    PicBlock_MouseUp(w, kMouseLeft, 0, bar.X, bar.Y);
    EXPECT_EQ(Redraws(w), 1);

    // After the gesture a plain click redraws again.
    PicBlock_MouseDown(w, kMouseLeft, 0, 1, 1);
    // A click away from the bar clears this flag but not ScalaInModifica, and it is the latter
    // that makes the next release redraw.
    EXPECT_FALSE(w.ds.ClickSuScala);
    PicBlock_MouseUp(w, kMouseLeft, 0, 1, 1);
    EXPECT_EQ(Redraws(w), 2);

    // A plain double-click on the bar does not reset; a Ctrl+Alt one does.
    ScalaColori& scale = w.scales[static_cast<std::size_t>(w.ds.ScalaAttiva)];
    PicBlock_MouseDown(w, kMouseLeft, 0, bar.X, bar.Y);
    PicBlock_DblClick(w);
    EXPECT_TRUE(w.ds.ScalaInModifica);
    EXPECT_EQ(scale.Colour(1), 1) << "the index palette stays";
    // Ctrl+Alt with the left button grabs the bar just as both buttons do, and the grab is what
    // turns the following double-click into a reset.
    PicBlock_MouseDown(w, kMouseLeft, kKeyCtrl + kKeyAlt, bar.X, bar.Y);
    EXPECT_TRUE(w.ds.ClickSuScala);
    PicBlock_DblClick(w);
    EXPECT_FALSE(w.ds.ScalaInModifica);
    EXPECT_NE(scale.Colour(1), 1) << "the built-in palette is back";

    // With the flag cleared a release commits nothing.
    const int before = Redraws(w);
    PicBlock_MouseUp(w, kMouseLeft, 0, bar.X, bar.Y);
    EXPECT_EQ(Redraws(w), before);
}

TEST(ColourBarGestureTest, DragRecoloursTheDrawnCellsOnly)
{
    test::FakeSectionWindow w;
    Forward forward(w);
    const UserPoint bar = DrawnWithBar(w, forward);
    PicBlock_MouseDown(w, kMouseBoth, 0, bar.X, bar.Y);
    // Drops the white box painted by the grab, so that the boxes found below come from the drag.
    w.block.ClearCalls();
    w.events.clear();

    // The 40 pixels are converted because the handler expects the pointer in user units.
    PicBlock_MouseMove(w, kMouseBoth, 0, bar.X + w.block.PixelsToUserX(40), bar.Y);
    EXPECT_EQ(w.Events("ScaleChange 0").size(), 1u);
    // During the drag the recorded cells are painted again in new colours, without placing them
    // anew; the full drawing is left to the release.
    EXPECT_EQ(Redraws(w), 0);
    // One recolouring of the recorded cells (one refresh), the bar and its ticks.
    EXPECT_EQ(w.block.CallsOf(Kind::Refresh).size(), 1u);
    EXPECT_EQ(w.block.CallsOf(Kind::PolygonPixels).size(), 256u);
    EXPECT_FALSE(w.block.CallsOf(Kind::Box).empty());
    EXPECT_TRUE(w.block.CallsOf(Kind::TextOutPixels).empty());
}

TEST(ColourBarGestureTest, InteractivePseudosectionHidesItsLabelsAndIsDrawnOnCommit)
{
    test::FakeSectionWindow w;
    Forward forward(w);
    const UserPoint bar = DrawnWithBar(w, forward);
    // Switched after the drawing, so that the bar already has a position to click on while the
    // window now shows a pseudosection instead of a model.
    w.ds.RisultatiPresenti = false;
    w.ds.PseudoInterattivaVisibile = true;
    w.ds.NumMisure = 7;
    PicBlock_MouseDown(w, kMouseLeft, kKeyCtrl + kKeyAlt, bar.X, bar.Y);
    // The number of measurements is passed along, telling how many labels to hide.
    EXPECT_EQ(w.Events("FrameNonVisibili 7").size(), 1u);
    for (const RecordingPicture::Call& box : w.block.CallsOf(Kind::Box))
    {
        // The top of the blanking box seen in the grab test must not turn up here.
        EXPECT_NE(box.Coordinates[1], test::Elemento(w.ds, 4)) << "no section to blank";
    }
    PicBlock_MouseUp(w, kMouseLeft, kKeyCtrl + kKeyAlt, bar.X, bar.Y);
    // The release draws the pseudosection in place of the section, so the count of section redraws
    // stays at zero.
    EXPECT_EQ(w.Events("DisegnaPseudoIAZoom 0").size(), 1u);
    EXPECT_EQ(Redraws(w), 0);

    // A notice for a scale the window does not have is ignored.
    LSCE_ScaleChange(w, 9, ScaleChangeCode::Commit);
    // The window has scales 0 to 5, so both a number above and one below that range have to be
    // turned away before a scale is looked up.
    LSCE_ScaleChange(w, -1, ScaleChangeCode::Reset);
    EXPECT_EQ(w.Events("DisegnaPseudoIAZoom").size(), 1u);
}

} // namespace
} // namespace resivo
