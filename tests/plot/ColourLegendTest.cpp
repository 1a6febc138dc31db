/*
 * Draws a colour legend on a recording picture and checks its pixels, label texts and failures.
 * Draw paints the colour bar first, then five ticks, then the five labels and finally the left and
 * right titles, so a failing label leaves the bar and ticks in place and the titles out. The
 * limits and the mapping flags decide which values stand at the quarter points of the bar. The
 * labels and the bar can also be drawn on their own, which several tests use.
 */
#include "common/Error.h"
#include "platform/RecordingPicture.h"
#include "plot/ScalaColori.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

/// A 256-px legend box on a recording picture (characters 7 px wide, 13 px high).
class LegendTest : public ::testing::Test
{
protected:
    LegendTest() : picture_(400, 120)
    {
        // A recognisable pen colour, so that tests can tell the picture's own pen from a palette
        // colour and see that it is put back.
        picture_.SetForeColor(0x123456);
        scale_.SetGraphContainer(&picture_);
        // From 72 to 328 the bar is 256 pixels wide, which gives one pixel per colour and
        // whole-pixel quarter points 64 apart.
        scale_.Setx1(72);
        scale_.Setx2(328);
        scale_.Sety1(20);
        scale_.SetY2(40);
        scale_.Setcolmin(0);
        scale_.Setcolmax(100);
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& c : picture_.CallsOf(Kind::TextOutPixels))
        {
            texts.push_back(c.Text);
        }
        return texts;
    }

    /// The five labels only (the titles follow them).
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> texts = Texts();
        // Taking the smaller size matters when a label failed: resizing to 5 would otherwise fill
        // up with empty texts.
        texts.resize(std::min<std::size_t>(texts.size(), 5));
        return texts;
    }

    /// Limits and mapping flags of a case.
    struct Mapping
    {
        double A;
        double B;
        bool R;
        bool V;
        bool N;
    };

    // Sets both limits and all three flags, so nothing of the previous case's mapping stays
    // behind.
    void Apply(const Mapping& m)
    {
        scale_.Setcolmin(m.A);
        scale_.Setcolmax(m.B);
        scale_.SetLogScaleR(m.R);
        scale_.SetLogScaleV(m.V);
        scale_.SetLogScaleN(m.N);
    }

    RecordingPicture picture_;
    ScalaColori scale_;
};

TEST_F(LegendTest, BarTicksLabelsAndTitlesOnTheirPixels)
{
    scale_.SetLegendL("Rho");
    scale_.SetLegendR("[Ohm*m]");
    scale_.Draw();

    const auto cells = picture_.CallsOf(Kind::PolygonPixels);
    ASSERT_EQ(cells.size(), 256u);
    for (int i = 1; i <= 256; ++i)
    {
        const auto& c = cells[i - 1];
        // Colours count from 1, so cell 1 covers pixels 72 to 73 and cell 256 ends at 328.
        const int xa = 72 + i - 1;
        const int xb = 72 + i;
        ASSERT_EQ(c.Pixels.size(), 4u);
        EXPECT_EQ(c.Pixels[0].X, xa);
        EXPECT_EQ(c.Pixels[0].Y, 20);
        EXPECT_EQ(c.Pixels[1].X, xa);
        EXPECT_EQ(c.Pixels[1].Y, 40);
        EXPECT_EQ(c.Pixels[2].X, xb);
        EXPECT_EQ(c.Pixels[2].Y, 40);
        EXPECT_EQ(c.Pixels[3].X, xb);
        EXPECT_EQ(c.Pixels[3].Y, 20);
        EXPECT_EQ(c.Painted, scale_.Colour(i)) << "cell " << i;
    }
    EXPECT_EQ(picture_.ForeColor(), 0x123456);

    const auto ticks = picture_.CallsOf(Kind::LinePixels);
    ASSERT_EQ(ticks.size(), 5u);
    const int tickX[] = {72, 136, 200, 264, 328};
    for (int k = 0; k < 5; ++k)
    {
        // Ticks start at the lower edge of the bar, y 40, and reach 7 pixels up into it.
        EXPECT_EQ(ticks[k].Coordinates,
                  (std::vector<double>{1.0 * tickX[k], 40, 1.0 * tickX[k], 33}));
        EXPECT_EQ(ticks[k].Painted, 0x123456); // the picture's pen, not a palette colour
    }

    const auto texts = picture_.CallsOf(Kind::TextOutPixels);
    ASSERT_EQ(texts.size(), 7u);
    // Zero prints as a bare point, because the pattern in use demands no digit.
    const char* labels[] = {".", "25.", "50.", "75.", "100."};
    for (int k = 0; k < 5; ++k)
    {
        const double width = 7.0 * std::string(labels[k]).size();
        EXPECT_EQ(texts[k].Text, labels[k]);
        // Halves round to the even pixel: "." starts at 72 - 3.5 = 68.5 and lands on 68, "25." at
        // 136 - 10.5 = 125.5 and lands on 126.
        EXPECT_EQ(texts[k].Coordinates[0], std::nearbyint(tickX[k] - width / 2)) << labels[k];
        EXPECT_EQ(texts[k].Coordinates[1], 45);
    }
    // "Rho" is 21 px wide: left title at 72 - 23.1, right one 2.1 px right of the bar.
    EXPECT_EQ(texts[5].Text, "Rho");
    EXPECT_EQ(texts[5].Coordinates, (std::vector<double>{49, 30}));
    EXPECT_EQ(texts[6].Text, "[Ohm*m]");
    EXPECT_EQ(texts[6].Coordinates, (std::vector<double>{330, 30}));
}

TEST_F(LegendTest, EmptyLeftTitlePutsTheRightOneAtTheBar)
{
    scale_.SetLegendR("[m]");
    scale_.DisegnaLabels();
    const auto texts = picture_.CallsOf(Kind::TextOutPixels);
    // The empty left title still causes a text call, so the right one stays at index 6.
    ASSERT_EQ(texts.size(), 7u);
    // The gap beside the bar is a tenth of the left title's width, so an empty left title leaves
    // none.
    EXPECT_EQ(texts[6].Coordinates, (std::vector<double>{328, 30}));
}

TEST_F(LegendTest, ReversedBoxDrawsTheSameAndReadsBackExchanged)
{
    scale_.Draw();
    // This has to be a copy, since the recorded calls are cleared before the second drawing.
    const auto expected = picture_.Calls();
    picture_.ClearCalls();
    scale_.Setx1(328);
    scale_.Setx2(72);
    scale_.Sety1(40);
    scale_.SetY2(20);
    scale_.Draw();
    // The corners read back in ascending order after Draw, not as they were set.
    EXPECT_EQ(scale_.x1(), 72);
    EXPECT_EQ(scale_.x2(), 328);
    EXPECT_EQ(scale_.y1(), 20);
    EXPECT_EQ(scale_.Y2(), 40);
    ASSERT_EQ(picture_.Calls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const auto& a = picture_.Calls()[i];
        EXPECT_EQ(a.Kind, expected[i].Kind);
        EXPECT_EQ(a.Painted, expected[i].Painted);
        EXPECT_EQ(a.Coordinates, expected[i].Coordinates);
        EXPECT_EQ(a.Text, expected[i].Text);
    }
}

TEST_F(LegendTest, LabelsFollowTheMapping)
{
    struct Case
    {
        const char* Name;
        Mapping Map;
        // Shows natural logarithms in place of values, such as 2.302585 for 10; a linear scale
        // ignores it.
        bool LogLegend;
        const char* Format;
        std::vector<std::string> Expected;
    };
    // With a logarithmic range from 1 to 10001 the distance 10000 is split by powers: 1 + 10 = 11,
    // 1 + 100 = 101, 1 + 1000 = 1001. The first label is the lower limit itself. With logarithmic
    // values from 1 to 10000 the labels are the powers 1, 10, 100 and so on.
    const Case cases[] = {
        {"linear ignores LogLegend",
         {0, 100, false, false, false},
         true,
         "######.##",
         {".", "25.", "50.", "75.", "100."}},
        {"empty pattern", {0, 100, false, false, false}, false, "", {"0", "25", "50", "75", "100"}},
        {"log values",
         {1, 10000, false, true, false},
         false,
         "######.##",
         {"1.", "10.", "100.", "1000.", "10000."}},
        {"log values as logarithms",
         {1, 10000, false, true, false},
         true,
         "0.000000",
         {"0.000000", "2.302585", "4.605170", "6.907755", "9.210340"}},
        {"log range",
         {1, 10001, true, false, false},
         false,
         "######.##",
         {"1.", "11.", "101.", "1001.", "10001."}},
        {"log range as logarithms",
         {1, 10001, true, false, false},
         true,
         "0.0000",
         {"0.0000", "2.3979", "4.6151", "6.9088", "9.2104"}},
        {"signed log",
         {-10, 10, false, false, true},
         false,
         "0.000000",
         {"-10.000000", "-2.316625", "0.000000", "2.316625", "10.000000"}},
        {"signed log as logarithms",
         {-10, 10, false, false, true},
         true,
         "0.000000",
         {"2.397895", "1.198948", "0.000000", "1.198948", "2.397895"}},
        // A misfit bar over four decades: labels that the pattern would read 0 get two
        // significant digits ("0. 0. 0. 0.9 18." before).
        {"log values below 1",
         {0.0018, 18, false, true, false},
         false,
         "######0.#",
         {"0.0018", "0.018", "0.2", "1.8", "18."}},
        {"linear from 0 keeps 0",
         {0, 0.04, false, false, false},
         false,
         "######0.#",
         {"0.", "0.01", "0.02", "0.03", "0.04"}},
    };
    for (const Case& c : cases)
    {
        picture_.ClearCalls();
        Apply(c.Map);
        scale_.SetLogLegend(c.LogLegend);
        scale_.SetNFormat(c.Format);
        // The flag and the pattern are read while the labels are drawn, so both must be set before
        // this call.
        scale_.DisegnaLabels();
        EXPECT_EQ(Labels(), c.Expected) << c.Name;
    }
}

TEST_F(LegendTest, SignedLogLabelsMarkTheQuarterPoints)
{
    scale_.Setcolmin(-10);
    scale_.Setcolmax(10);
    scale_.SetLogScaleN(true);
    // Moves the background value outside -10..10, so that none of the values looked up below
    // equals it.
    scale_.SetBkgValue(-999);
    // Half way from the centre to the limit, ln(1 + v) is half of ln(11), so v is sqrt(11) - 1,
    // about 2.3166, the number printed on the label.
    const double sqrt11 = std::sqrt(11.0);
    const double quarter[] = {1 - sqrt11, 0, sqrt11 - 1};
    // The quarter points of 256 colours.
    const int index[] = {64, 128, 192};
    for (int k = 0; k < 3; ++k)
    {
        const VoceColore& e = scale_.PaletteCorrente()[index[k]];
        EXPECT_EQ(scale_.GetColour(quarter[k])->at(1), e.Packed) << quarter[k];
    }
}

TEST_F(LegendTest, FailingLabelReachesTheCallerAfterBarAndTicks)
{
    struct Case
    {
        const char* Name;
        Mapping Map;
        // How many labels were written before the failure: 0 when the lower limit itself has no
        // logarithm, 1 when the first label is that limit and the next step fails, as with ln(1 -
        // 100) or a range of 2e308 that overflows a double.
        std::size_t LabelsBefore;
    };
    const Case cases[] = {
        {"log values from 0", {0, 100, false, true, false}, 0},
        {"log range from 0", {0, 100, true, false, false}, 0},
        {"log range reversed", {100, 1, true, false, false}, 1},
        {"linear limits whose quarter overflows", {-1e308, 1e308, false, false, false}, 1},
    };
    for (const Case& c : cases)
    {
        picture_.ClearCalls();
        Apply(c.Map);
        // With a title set, the text count below also shows that no title is written after a
        // failed label.
        scale_.SetLegendL("Rho");
        EXPECT_THROW(scale_.Draw(), RuntimeError) << c.Name;
        EXPECT_EQ(picture_.CallsOf(Kind::PolygonPixels).size(), 256u) << c.Name;
        EXPECT_EQ(picture_.CallsOf(Kind::LinePixels).size(), 5u) << c.Name;
        EXPECT_EQ(picture_.CallsOf(Kind::TextOutPixels).size(), c.LabelsBefore) << c.Name;
    }
}

TEST_F(LegendTest, PaletteBeyondTheTablesAndMissingPicture)
{
    // A count above the tables draws the colours the tables hold across the bar.
    scale_.SetTotalColours(1000);
    scale_.DisegnaColorBar();
    EXPECT_EQ(picture_.CallsOf(Kind::PolygonPixels).size(), 256u);

    ScalaColori detached;
    // A legend without a picture raises an error, whereas an axis without one draws nothing and
    // stays silent.
    EXPECT_THROW(detached.Draw(), RuntimeError);
}

} // namespace
} // namespace resivo
