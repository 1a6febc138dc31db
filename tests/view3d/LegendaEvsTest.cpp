/*
 * Tests the drawing of the 3D colour legend, the prompt that sets its limits, and the settings
 * handed to the scale object. One fixture joins the legend state, a section list, scripted answers
 * and a recording picture; a test sets or types limits, calls the code and reads back the recorded
 * boxes, lines and prints in drawing order. The limits sit in ColMin and ColMax, as logarithms for
 * plain resistivity, and the labels turn them back into ordinary values. Recorded calls pile up,
 * so they are cleared before a second drawing is examined.
 */
#include "view3d/LegendaEvs.h"

#include "platform/RecordingPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

const Colour kDarkBlue = Rgb(0, 0, 128);

// Two slices, table 2 in use, a list whose current row is slice 1.
struct Legend
{
    // L takes the table and both limit arrays in its initialiser, so they must be declared before
    // it. The tests write ColMin and ColMax after construction and expect the labels to follow, so
    // L has to see these very arrays.
    TabellaColori Tabella;
    Array1<float> ColMin{0, 2};
    Array1<float> ColMax{0, 2};
    LegendaEvs L{Tabella, 2, ColMin, ColMax, 1, 2};
    SectionListModel Grid;
    ScriptedPrompts Ask;
    TabellaMessaggi Messaggi = NuovaTabellaMessaggi();
    ScalaColori LSC;
    RecordingPicture Picture{800, 600};
    int Redraws = 0;

    Legend()
    {
        for (int s = 0; s < TabellaColori::kScales; ++s)
        {
            for (int i = 0; i <= 256; ++i)
            {
                // Red carries the index and green the table: entry 10 of table 2 is Rgb(10, 80,
                // 245). Reading entry 11 or another table would therefore show up as a different
                // colour.
                Tabella.At(s, i) = Rgb(i, s * 40, 255 - i);
            }
        }
        ImpostaMessaggi(Messaggi);
        Grid.Righe.resize(3);
        // Row equal to RowSel makes a selection of one row, so a typed limit goes to slice 1
        // alone.
        Grid.Row = 1;
        Grid.RowSel = 1;
    }

    void Limits(const std::string& answer)
    {
        // The answer has to be queued before the call, which consumes it when it prompts.
        Ask.AnswerInput(answer);
        ImpostaLimitiScalaColori(L, Grid, Ask, Messaggi, LSC, [this] { ++Redraws; });
    }

    std::vector<std::string> Texts()
    {
        // Without this the prints of an earlier drawing would be returned as well.
        Picture.ClearCalls();
        DisegnaScalaColori3D(Picture, L, 600, 800);
        std::vector<std::string> texts;
        for (const auto& call : Picture.CallsOf(Kind::Print))
        {
            texts.push_back(call.Text);
        }
        return texts;
    }
};

TEST(LegendaEvsTest, BarTicksAndTextsOfTheRecordedLegend)
{
    Legend g;
    g.L.InterruttoreLog = true;
    // With the base 10 switch on, the limits are exponents: 1 and 3 stand for 10 and 1000.
    g.ColMin(1) = 1;
    g.ColMax(1) = 3;
    // A colour other than dark blue, so that the check on the label colour fails if the drawing
    // merely keeps the picture's current one.
    g.Picture.SetForeColor(Rgb(1, 2, 3));
    DisegnaScalaColori3D(g.Picture, g.L, 600, 800);

    const auto boxes = g.Picture.CallsOf(Kind::Box);
    ASSERT_EQ(boxes.size(), 255u);
    for (std::size_t k = 0; k < boxes.size(); ++k)
    {
        // Box k spans colour steps k + 1 to k + 2, so 256 steps give 255 boxes, painted with
        // entries 1 to 255.
        const int i = static_cast<int>(k) + 1;
        EXPECT_TRUE(boxes[k].Filled);
        EXPECT_EQ(boxes[k].Painted, g.Tabella.At(2, i)) << i;
        // The bar runs from 0.91 to 0.95 of the height: 546 and 570 of 600.
        EXPECT_DOUBLE_EQ(boxes[k].Coordinates[1], 546);
        EXPECT_DOUBLE_EQ(boxes[k].Coordinates[3], 570);
    }
    // Colour step i lies at (0.35 + 0.3 i / 256) of the width. Step 1 gives 280 + 0.9375, step 256
    // gives 520.
    EXPECT_DOUBLE_EQ(boxes.front().Coordinates[0], 280.9375);
    EXPECT_DOUBLE_EQ(boxes.back().Coordinates[2], 520);

    const auto ticks = g.Picture.CallsOf(Kind::Line);
    ASSERT_EQ(ticks.size(), 5u);
    // Ticks come every 64 steps from 1; the fifth would be 257 and stops at 256, the bar's end.
    const std::vector<int> at = {1, 65, 129, 193, 256};
    for (std::size_t k = 0; k < ticks.size(); ++k)
    {
        const double x = (0.35 + 0.3 * at[k] / 256) * 800;
        EXPECT_DOUBLE_EQ(ticks[k].Coordinates[0], x);
        // The ticks cover the lower half of the bar, from its middle at 558 to its bottom at 570.
        EXPECT_DOUBLE_EQ(ticks[k].Coordinates[1], 558);
        EXPECT_DOUBLE_EQ(ticks[k].Coordinates[3], 570);
        EXPECT_EQ(ticks[k].Painted, kDarkBlue);
    }

    // Labels one colour step left of the middle ticks, centred, tops on the bar's bottom; the
    // unit left of the bar, the title right of it.
    const auto prints = g.Picture.CallsOf(Kind::Print);
    // The print order is fixed: five value labels from left to right, then the unit, then the
    // title. The indices below rely on it.
    ASSERT_EQ(prints.size(), 7u);
    // A quarter of the way from 1 to 3 is 1.5, and 10 to the power 1.5 is 31.6.
    EXPECT_EQ(prints[1].Text, "31.6");
    // Step 64 lies at 340. The label has four characters of 7 pixels, so centring starts it 14
    // pixels earlier, at 326.
    const double x64 = (0.35 + 0.3 * 64 / 256) * 800;
    EXPECT_DOUBLE_EQ(prints[1].Coordinates[0], x64 - 4 * 7 / 2.0);
    EXPECT_DOUBLE_EQ(prints[1].Coordinates[1], 570);
    EXPECT_EQ(prints[1].ForeColor, kDarkBlue);
    EXPECT_EQ(prints[5].Text, "[Ohm * m]");
    // One and a half times the unit's own width, 9 characters of 7 pixels, left of the bar: 94.5
    // pixels, of which the last 31.5 stay free.
    EXPECT_DOUBLE_EQ(prints[5].Coordinates[0], 280.9375 - 1.5 * 9 * 7);
    EXPECT_EQ(prints[6].Text, "Resistivity");
    EXPECT_DOUBLE_EQ(prints[6].Coordinates[0], 520 + 11 * 7);

    // A magnified picture keeps the bar under the middle of what is shown.
    g.L.IngrandimentoX = 2;
    g.Picture.ClearCalls();
    DisegnaScalaColori3D(g.Picture, g.L, 600, 800);
    // At magnification 2 distances are halved and shifted by a quarter of the width. The bar's
    // middle maps to 400 / 2 + 200 = 400 and so stays in place, while its left end moves to about
    // 340.5.
    EXPECT_DOUBLE_EQ(g.Picture.CallsOf(Kind::Box).front().Coordinates[0], 280.9375 / 2 + 200);

    struct Case
    {
        std::int16_t Grandezza;
        bool TimeLapse;
        const char* Unit;
        const char* Title;
    };
    for (const Case& c : {Case{0, false, "[Ohm * m]", "Resistivity"},
                          Case{1, true, "[%]", "Difference"}, Case{0, true, "[%]", "Difference"},
                          Case{2, false, "[% Chargeability]", "Induced Polarization"}})
    {
        // The time-lapse flag wins over the quantity: 0 and 1 both give "[%]" and "Difference"
        // once it is set.
        const TestiLegenda t = TestiScalaColori3D(c.Grandezza, c.TimeLapse);
        EXPECT_EQ(t.Unita, c.Unit);
        EXPECT_EQ(t.Titolo, c.Title);
    }
}

// The unit left of the bar and the title right of it stand clear of the end labels, however
// wide they are: "[%]" never covers the sign of a difference of -38.7.
TEST(LegendaEvsTest, TheUnitAndTheTitleNeverCoverAnEndLabel)
{
    for (const auto& [least, greatest] :
         {std::pair{-38.7f, 7971.1f}, std::pair{1.0f, 3.0f}, std::pair{-123456.7f, -0.5f}})
    {
        SCOPED_TRACE(least);
        Legend g;
        // Time lapse gives the shortest unit, "[%]", which is the hard case. An offset of 1.5
        // widths alone would put it at about 249 to 270, while a five-character label centred on
        // the bar's left end starts at about 263.
        g.L.ModoTimeLapse = true;
        g.ColMin(1) = least;
        g.ColMax(1) = greatest;
        DisegnaScalaColori3D(g.Picture, g.L, 600, 800);
        const auto prints = g.Picture.CallsOf(Kind::Print);
        ASSERT_EQ(prints.size(), 7u);
        const auto left = [](const auto& call) { return call.Coordinates[0]; };
        // The recorded X is the left edge of a text, so its right edge needs the width measured by
        // the same picture.
        const auto right = [&g](const auto& call)
        { return call.Coordinates[0] + g.Picture.TextWidth(call.Text); };
        EXPECT_EQ(prints[5].Text, "[%]");
        EXPECT_LT(right(prints[5]), left(prints[0])) << prints[0].Text;
        EXPECT_EQ(prints[6].Text, "Difference");
        EXPECT_GT(left(prints[6]), right(prints[4])) << prints[4].Text;
    }
}

TEST(LegendaEvsTest, TypedLimitsAndTheirLabels)
{
    for (const bool base10 : {true, false})
    {
        Legend g;
        g.L.InterruttoreLog = base10;
        g.Limits("10 ; 1000");
        // The typed values are stored as logarithms of the chosen base: 10 and 1000 become 1 and 3
        // in base 10, or about 2.303 and 6.908 in natural logarithms.
        EXPECT_FLOAT_EQ(g.ColMin(1), static_cast<float>(base10 ? 1 : std::log(10.0)));
        EXPECT_FLOAT_EQ(g.ColMax(1), static_cast<float>(base10 ? 3 : std::log(1000.0)));
        // Slice 2 is outside the selection and keeps its limit.
        EXPECT_EQ(g.ColMin(2), 0);
        EXPECT_EQ(g.Redraws, 1);
        // The scale object receives the limits as stored, not as typed.
        EXPECT_DOUBLE_EQ(g.LSC.colmax(), g.ColMax(1));
        EXPECT_DOUBLE_EQ(g.LSC.colmin(), g.ColMin(1));
        // Both bases must print the same labels, since evenly spaced logarithms give the same
        // values: exp(2.303 + 1.151) is also 31.6.
        EXPECT_EQ(g.Texts(), (std::vector<std::string>{"10.", "31.6", "100.", "316.2", "1000.",
                                                       "[Ohm * m]", "Resistivity"}))
            << base10;

        // An empty answer changes nothing but still records the prompt, whose proposed text must
        // show the limits turned back into plain numbers.
        g.Limits("");
        const auto& shown = g.Ask.History().back();
        EXPECT_EQ(shown.text, "Set Colour Range on Section  1");
        EXPECT_EQ(shown.title, "Colour Range");
        EXPECT_EQ(shown.defaultText, "10. ; 1000.");
    }

    Legend charge;
    charge.L.Grandezza3D = 1;
    charge.Limits("5 ; 50");
    // Chargeability is linear, so the typed numbers are stored unchanged. The labels step by 45 /
    // 4 = 11.25, which gives 16.25 and 38.75, printed as 16.3 and 38.8.
    EXPECT_EQ(charge.ColMin(1), 5);
    EXPECT_EQ(charge.ColMax(1), 50);
    EXPECT_EQ(charge.Texts(),
              (std::vector<std::string>{"5.", "16.3", "27.5", "38.8", "50.", "[% Chargeability]",
                                        "Induced Polarization"}));
}

TEST(LegendaEvsTest, AnswersSelectionsAndMissingSlices)
{
    struct Case
    {
        const char* Answer;
        float Min;
        float Max;
        int Redraws;
    };
    // Resistivity, base 10, limits 2 and 4 before.
    const std::vector<Case> cases = {
        {"", 2, 4, 0},        {"abc", 2, 4, 1},
        {";", 0, 0, 1},       {"5;", std::log10(5.0f), 0, 1},
        {"1e400;2", 2, 4, 0}, {"10 ; 1000", 1, 3, 1},
        {"  ; 100", 0, 2, 1},
    };
    // An empty answer and an overflowing number leave the limits alone without a redraw; a text
    // with no semicolon leaves them alone but redraws. A blank side is stored as plain 0 without a
    // logarithm, so "5;" gives 0.699 and 0, and "  ; 100" gives 0 and 2.
    for (const Case& c : cases)
    {
        // A new fixture per answer keeps the limits and the redraw count of one case out of the
        // next.
        Legend g;
        g.L.InterruttoreLog = true;
        g.ColMin(1) = 2;
        g.ColMax(1) = 4;
        g.Limits(c.Answer);
        EXPECT_FLOAT_EQ(g.ColMin(1), c.Min) << c.Answer;
        EXPECT_FLOAT_EQ(g.ColMax(1), c.Max) << c.Answer;
        EXPECT_EQ(g.Redraws, c.Redraws) << c.Answer;
    }

    // Rows 1 to 2 set both slices and say so; a selection running up does nothing.
    Legend g;
    // A linear quantity, so the 9 typed below can be compared without a logarithm.
    g.L.Grandezza3D = 1;
    g.Grid.RowSel = 2;
    g.Limits("1;9");
    EXPECT_EQ(g.Ask.History().back().text, "Set Colour Range on Sections  1 -  2");
    EXPECT_EQ(g.ColMax(1), 9);
    EXPECT_EQ(g.ColMax(2), 9);
    g.Grid.Row = 2;
    g.Grid.RowSel = 1;
    // Slice 2 exists, so it is the upward selection, from row 2 to row 1, that stops the call.
    g.L.SliceCorrente = 2;
    g.Limits("7;8");
    EXPECT_EQ(g.ColMax(2), 9);
    // The history still holds the one earlier prompt: the second call returned before asking.
    EXPECT_EQ(g.Ask.History().size(), 1u);

    // A current slice that does not exist: nothing asked, nothing changed, and the legend
    // draws its bar and ticks with no value labels.
    for (const std::int16_t missing : {std::int16_t{0}, std::int16_t{3}})
    {
        // 0 and 3 lie just below and just above the two existing slices.
        Legend none;
        none.L.SliceCorrente = missing;
        // An answer is waiting, so a prompt shown by mistake would also change the limits and
        // count a redraw.
        none.Limits("7;8");
        EXPECT_TRUE(none.Ask.History().empty());
        EXPECT_EQ(none.Redraws, 0);
        EXPECT_EQ(none.Texts(), (std::vector<std::string>{"[Ohm * m]", "Resistivity"}));
        // These calls come from the drawing made by Texts() just above, so that line has to run
        // first.
        EXPECT_EQ(none.Picture.CallsOf(Kind::Box).size(), 255u);
        EXPECT_EQ(none.Picture.CallsOf(Kind::Line).size(), 5u);
    }
}

TEST(LegendaEvsTest, ColourTablesAndTheScaleObject)
{
    Legend g;
    for (const std::int16_t start : {std::int16_t{3}, std::int16_t{0}})
    {
        std::int16_t scala = start;
        std::vector<int> seen;
        for (int k = 0; k < 5; ++k)
        {
            CambiaScala(scala, g.LSC, g.Tabella);
            seen.push_back(scala);
        }
        // The scale number runs from 1 to 5 and returns to 1 after 5; a start at 0 enters at 1.
        EXPECT_EQ(seen, start == 3 ? (std::vector<int>{4, 5, 1, 2, 3})
                                   : (std::vector<int>{1, 2, 3, 4, 5}));
    }
    EXPECT_EQ(g.LSC.TotalColours(), 256);
    // CambiaScala also loads the chosen table into the scale object. The last round of the loop
    // started at 0 and ended on scale 5, hence table 5 here.
    EXPECT_EQ(g.LSC.Colour(1), g.Tabella.At(5, 1));
    EXPECT_EQ(g.LSC.Colour(256), g.Tabella.At(5, 256));

    std::array<UnitaGrandezza, kGrandezzeConUnita> unita = {
        {{"R", "[Ohm*m]"}, {"C", "[mV/V]"}, {"N", "[%/(V*A)]"}, {"P", "[a.u.]"}}};
    struct Case
    {
        std::int16_t Grandezza;
        bool LogLegend;
        const char* Left;
        const char* Right;
        bool LogV;
    };
    for (const Case& c :
         {Case{0, false, "Rho", "[Ohm*m]", true}, Case{0, true, "Log(Rho)", "[Ohm*m]", true},
          Case{1, false, "m", "[mV/V]", false}, Case{2, true, "Log(NIP)", "[%/(V*A)]", false},
          Case{3, false, "Par", "[a.u.]", false}, Case{4, false, "Conductivity", "[Siem/m]", true},
          Case{9, false, "Rho", "[a.u.]", false}})
    {
        ScalaColori lsc;
        // The flag is an input that the call uses up: it selects "Log(Rho)" over "Rho" and is
        // found cleared afterwards.
        lsc.SetLogLegend(c.LogLegend);
        ImpostaScalaColori(lsc, g.Picture, c.Grandezza, unita);
        EXPECT_EQ(lsc.LegendL(), c.Left) << c.Grandezza;
        // Quantities 0 to 3 show the units passed in, while 4 has a fixed one. The unknown
        // quantity 9 gets "Rho" with "[a.u.]" and a linear scale.
        EXPECT_EQ(lsc.LegendR(), c.Right) << c.Grandezza;
        EXPECT_EQ(lsc.LogScaleV(), c.LogV) << c.Grandezza;
        EXPECT_FALSE(lsc.LogScaleR());
        EXPECT_FALSE(lsc.LogLegend());
        EXPECT_EQ(lsc.NFormat(), "####0.##");
        EXPECT_EQ(lsc.GraphContainer(), &g.Picture);
        // 272 and 528 lie 128 pixels either side of the middle of an 800 pixel picture, 256 pixels
        // in all, as many as there are colours.
        EXPECT_EQ(lsc.x1(), 272);
        EXPECT_EQ(lsc.x2(), 528);
        // 600 - 2.25 x 13 rounds to 571.
        EXPECT_EQ(lsc.y1(), 571);
        EXPECT_EQ(lsc.Y2(), 591);
    }
}

} // namespace
} // namespace resivo
