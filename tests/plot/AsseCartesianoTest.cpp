/*
 * Draws axes on a recording picture and checks both the calls it received and the tick and label
 * lists the axis keeps. The limits, steps and styles are set first; Draw then normalises them,
 * rebuilds the lists, and paints the line, the major ticks, the minor ticks, the labels and the
 * unit. Since Draw writes exchanged limits and signed steps back into the axis, a second drawing
 * starts from changed settings. One fixture works in pixels, the other in a scale with y upwards,
 * where text heights turn negative.
 */
#include "plot/AsseCartesiano.h"
#include "common/Error.h"
#include "platform/RecordingPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

// Colours are packed with red in the lowest byte, so this puts 128 into the blue byte and leaves
// red and green at 0.
constexpr std::int32_t kDarkBlue = 128 * 65536;

/// The values along the axis of a list's entries (x on a horizontal axis).
std::vector<double> Along(const std::vector<SegmentoAsse>& list, bool horizontal = true)
{
    std::vector<double> values;
    // Entry 0 is no tick or label: its XInizio holds the count, so the data starts at index 1. An
    // empty list gives an empty result.
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        values.push_back(horizontal ? list[i].XInizio : list[i].YInizio);
    }
    return values;
}

// The values the entries stand for, which differ from their positions when labels are numbered
// independently of the axis.
std::vector<double> Values(const std::vector<SegmentoAsse>& list)
{
    std::vector<double> values;
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        values.push_back(list[i].Valore);
    }
    return values;
}

// Both ends are included and the step must point from the first to the second: 0 to 1 by 0.1 gives
// 11 values, 100 to 0 by -2 gives 51. Rounding the count and multiplying by the index keeps
// rounding errors from dropping the last value or adding up.
std::vector<double> Sequence(double from, double to, double step)
{
    std::vector<double> values;
    const int n = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= n; ++i)
    {
        values.push_back(from + i * step);
    }
    return values;
}

/// An axis on a 200 x 100 recording picture in its pixel scale (characters 7 x 13 px).
class AxisTest : public ::testing::Test
{
protected:
    // The axis is given the picture's address, so picture_ is declared first and outlives axis_ on
    // destruction.
    AxisTest() : picture_(200, 100) { axis_.SetContainer(&picture_); }

    // Holds horizontal text only; a rotated unit is recorded under RotatedTextPixels and does not
    // show up here.
    std::vector<std::string> Printed() const
    {
        std::vector<std::string> texts;
        for (const auto& c : picture_.CallsOf(Kind::Print))
        {
            texts.push_back(c.Text);
        }
        return texts;
    }

    RecordingPicture picture_;
    AsseCartesiano axis_;
};

TEST_F(AxisTest, DefaultsDrawADarkBlueUnitAxis)
{
    // A colour unlike the axis's own, to show that drawing neither uses the picture's colour nor
    // leaves its own behind.
    picture_.SetForeColor(0x00FF00);
    axis_.Draw();

    const auto lines = picture_.CallsOf(Kind::Line);
    ASSERT_EQ(lines.size(), 7u); // the axis, 3 major and 3 minor ticks
    EXPECT_EQ(lines[0].Coordinates, (std::vector<double>{0, 0, 1, 0}));
    for (const auto& line : lines)
    {
        EXPECT_EQ(line.Painted, kDarkBlue);
    }
    EXPECT_EQ(Along(axis_.ListaTacchePrincipali()), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(axis_.ListaTacchePrincipali()[0].XInizio, 3);
    // Major ticks half a text height long, minor a quarter, towards negative y.
    EXPECT_EQ(lines[1].Coordinates, (std::vector<double>{0, 0, 0, -6.5}));
    EXPECT_EQ(lines[4].Coordinates, (std::vector<double>{0, 0, 0, -3.25}));

    const auto prints = picture_.CallsOf(Kind::Print);
    ASSERT_EQ(prints.size(), 4u); // three labels and the (empty) unit
    const char* texts[] = {"0.", "0.5", "1."};
    const double at[] = {0, 0.5, 1};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(prints[i].Text, texts[i]);
        EXPECT_EQ(prints[i].Painted, kDarkBlue);
        // Centred on an anchor one text height from the line: (X - w/2, Y - h/2).
        const double w = 7.0 * std::string(texts[i]).size();
        EXPECT_EQ(prints[i].Coordinates, (std::vector<double>{at[i] - w / 2, -13 - 6.5}));
    }
    EXPECT_EQ(picture_.ForeColor(), 0x00FF00);
}

TEST_F(AxisTest, ListsFollowTheirSequences)
{
    struct Case
    {
        const char* Name;
        std::function<void(AsseCartesiano&)> Setup;
        std::vector<double> Major;
        std::vector<double> LabelPositions;
        std::vector<double> LabelValues;
    };
    // On a linear axis an entry's coordinate is its value itself. The line keeps its default ends
    // 0 and 1 in these cases, yet ticks are expected at 93 or 100.
    const auto range = [](AsseCartesiano& a, double lo, double hi)
    {
        a.SetAMin(lo);
        a.SetAMax(hi);
    };
    const Case cases[] = {
        {"major anchored inside",
         [&](AsseCartesiano& a)
         {
             range(a, 0, 100);
             a.SetMajorThickMin(3);
             // The maximum does not end the ticks: they go on from 3 in steps of 10 up to 93, the
             // last one inside 0..100.
             a.SetMajorThickMax(7);
             a.SetMajorThickStep(10);
         },
         Sequence(3, 93, 10),
         {0, 0.5, 1},
         {0, 0.5, 1}},
        {"major running downwards",
         [&](AsseCartesiano& a)
         {
             range(a, 0, 100);
             // A maximum below the minimum turns the step negative. The ticks still fill the whole
             // range in line with the anchor 10, so they start at 100 and not at 10.
             a.SetMajorThickMin(10);
             a.SetMajorThickMax(0);
             a.SetMajorThickStep(2);
         },
         Sequence(100, 0, -2),
         {0, 0.5, 1},
         {0, 0.5, 1}},
        {"label positions running downwards",
         [&](AsseCartesiano& a)
         {
             range(a, 80, 100);
             a.SetLabelMinPos(100);
             // Labels, unlike ticks, do stop at their own maximum: 90 is the last position
             // although the range reaches down to 80.
             a.SetLabelMaxPos(90);
             a.SetLabelStepPos(5);
             a.SetLabelMin(0);
             a.SetLabelMax(10);
             a.SetLabelStep(5);
         },
         {},
         {100, 95, 90},
         {0, 5, 10}},
        {"label positions from outside the range",
         [&](AsseCartesiano& a)
         {
             range(a, 0, 20);
             // The position -5 is skipped without using up a text, so the first label inside the
             // range, at 0, still reads 100.
             a.SetLabelMinPos(-5);
             a.SetLabelMaxPos(20);
             a.SetLabelStepPos(5);
             a.SetLabelMin(100);
             a.SetLabelMax(140);
             a.SetLabelStep(10);
         },
         {},
         {0, 5, 10, 15, 20},
         {100, 110, 120, 130, 140}},
        {"label texts running downwards",
         [&](AsseCartesiano& a)
         {
             range(a, 0, 10);
             a.SetLabelMinPos(0);
             a.SetLabelMaxPos(10);
             a.SetLabelStepPos(5);
             a.SetLabelMin(10);
             // Texts and positions have separate directions: the texts fall from 10 to 0 while the
             // positions rise from 0 to 10.
             a.SetLabelMax(0);
             a.SetLabelStep(5);
         },
         {},
         {0, 5, 10},
         {10, 5, 0}},
        {"tenths keep the last tick",
         [&](AsseCartesiano& a) { a.SetMajorThickStep(0.1); },
         Sequence(0, 1, 0.1),
         {0, 0.5, 1},
         {0, 0.5, 1}},
        {"far anchor",
         [&](AsseCartesiano& a)
         {
             range(a, 0, 10);
             // The anchor lies a million million steps before the range, yet the list must hold
             // just the 11 ticks from 0 to 10.
             a.SetMajorThickMin(-1e12);
             a.SetMajorThickMax(1e12);
             a.SetMajorThickStep(1);
         },
         Sequence(0, 10, 1),
         {0, 0.5, 1},
         {0, 0.5, 1}},
    };
    for (const Case& c : cases)
    {
        // A fresh axis for each case, because Draw stores changed limits and steps that would
        // carry over into the next one.
        AsseCartesiano axis;
        axis.SetContainer(&picture_);
        c.Setup(axis);
        axis.Draw();
        // An empty Major means that the case makes no statement about the ticks, not that none are
        // expected.
        if (!c.Major.empty())
        {
            const std::vector<double> got = Along(axis.ListaTacchePrincipali());
            // The count is checked before the loop indexes both vectors; with steps of 0.1 it also
            // shows that the tick at 1 is not lost to rounding.
            ASSERT_EQ(got.size(), c.Major.size()) << c.Name;
            for (std::size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_NEAR(got[i], c.Major[i], 1e-12) << c.Name << " tick " << i;
            }
        }
        EXPECT_EQ(Along(axis.ListaEtichette()), c.LabelPositions) << c.Name;
        EXPECT_EQ(Values(axis.ListaEtichette()), c.LabelValues) << c.Name;
    }
}

TEST_F(AxisTest, DrawStoresTheExchangesAndTheSignsOfTheSteps)
{
    // The limits are given in reverse on purpose: Draw exchanges them, so they read back as 0 and
    // 100.
    axis_.SetAMin(100);
    axis_.SetAMax(0);
    axis_.SetMajorThickMin(10);
    axis_.SetMajorThickMax(0);
    axis_.SetMajorThickStep(2);
    axis_.SetMinorThickStep(1);
    axis_.SetLabelMinPos(100);
    axis_.SetLabelMaxPos(90);
    axis_.SetLabelStepPos(5);
    axis_.SetLabelMin(10);
    axis_.SetLabelMax(0);
    axis_.SetLabelStep(5);
    axis_.Draw();
    EXPECT_EQ(axis_.AMin(), 0);
    EXPECT_EQ(axis_.AMax(), 100);
    EXPECT_EQ(axis_.MajorThickStep(), -2);
    // The minor limits were not reversed, so this step keeps its sign; the sign is settled for
    // each sequence on its own.
    EXPECT_EQ(axis_.MinorThickStep(), 1);
    EXPECT_EQ(axis_.LabelStepPos(), -5);
    EXPECT_EQ(axis_.LabelStep(), -5);
}

TEST_F(AxisTest, SettersClampAndConvert)
{
    axis_.SetAMin(0);
    axis_.SetAMax(10);
    // A step of 0 is replaced by half the range, here (10 - 0) / 2 = 5, which is why the limits
    // have to be set first.
    axis_.SetMinorThickStep(0);
    EXPECT_EQ(axis_.MinorThickStep(), 5);
    axis_.SetMajorThickStep(0);
    EXPECT_EQ(axis_.MajorThickStep(), 5);

    axis_.SetLabelInt(7);
    EXPECT_EQ(axis_.LabelInt(), 2);
    axis_.SetLabelInt(-3);
    EXPECT_EQ(axis_.LabelInt(), 1);
    axis_.SetOrientation(0);
    EXPECT_EQ(axis_.Orientation(), 1);
    axis_.SetOrientation(9);
    EXPECT_EQ(axis_.Orientation(), 2);
    axis_.SetScaleType(3);
    EXPECT_EQ(axis_.ScaleType(), 2);
    // Fractions are rounded before the range is applied, so 1.4 becomes 1.
    axis_.SetScaleType(1.4);
    EXPECT_EQ(axis_.ScaleType(), 1);
    axis_.SetThickPosition(0);
    EXPECT_EQ(axis_.ThickPosition(), 1);
    axis_.SetThickNess(0);
    EXPECT_EQ(axis_.ThickNess(), 1);
    axis_.SetThickNess(3);
    EXPECT_EQ(axis_.ThickNess(), 3);
    // Widths 1 to 3 are kept, but 4 falls back to 2 and not to the nearest allowed width.
    axis_.SetThickNess(4);
    EXPECT_EQ(axis_.ThickNess(), 2);
    axis_.SetForeColour(255.5);
    EXPECT_EQ(axis_.ForeColour(), 256);
    // The coordinate is held in single precision, so it reads back as 0.1f and not as the double
    // 0.1.
    axis_.Setx1(0.1);
    EXPECT_EQ(axis_.x1(), 0.1f);
    // Numbers that do not fit the stored type raise instead of being clamped: 1e300 exceeds a
    // float, and 1e6 fails where 7 was merely limited to 2.
    EXPECT_THROW(axis_.Setx1(1e300), RuntimeError);
    EXPECT_THROW(axis_.SetLabelInt(1e6), RuntimeError);
}

TEST_F(AxisTest, LogarithmicAxisMarksDecadesEvenly)
{
    axis_.Setx1(0);
    // Three units for the three decades from 1 to 1000 make one decade exactly one unit wide.
    axis_.Setx2(3);
    axis_.SetScaleType(2);
    axis_.SetAMin(1);
    axis_.SetAMax(1000);
    axis_.SetMajorThickMin(1);
    axis_.SetMajorThickMax(1000);
    // On a logarithmic axis a step of 1 moves by a whole decade, not by 1 in value.
    axis_.SetMajorThickStep(1);
    axis_.SetMinorThickMin(1);
    axis_.SetMinorThickMax(1000);
    axis_.SetMinorThickStep(1);
    axis_.SetLabelMinPos(1);
    axis_.SetLabelMaxPos(1000);
    axis_.SetLabelStepPos(1);
    axis_.SetUnit("Ohm");
    axis_.Draw();

    // Decades 0.1 (before the start of the axis), 1, 10, 100 and 1000.
    const std::vector<double> ticks = Along(axis_.ListaTacchePrincipali());
    ASSERT_EQ(ticks.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(ticks[i], i - 1.0, 1e-12);
    }
    // Minor ticks are as long as major ones on a logarithmic axis.
    EXPECT_EQ(axis_.ListaTaccheSecondarie()[1].YFine, -6.5);
    // Label entries keep the exponent while the printed text is the power: -1 is shown as "0.1".
    const std::vector<double> exponents = Values(axis_.ListaEtichette());
    ASSERT_EQ(exponents.size(), 5u);
    EXPECT_NEAR(exponents[0], -1, 1e-12);
    EXPECT_EQ(Printed(), (std::vector<std::string>{"0.1", "1.", "10.", "100.", "1000.", "Ohm"}));
    // The unit stands after the last label.
    const auto prints = picture_.CallsOf(Kind::Print);
    // The last decade lies at 3, so the unit starts at 38; 35 is the width of five 7-pixel
    // characters.
    EXPECT_NEAR(prints[5].Coordinates[0], ticks[4] + 35, 1e-9);
}

TEST_F(AxisTest, UnitWithoutLabelsIsPlacedFromTheOrigin)
{
    // Positions from 5 to 6 lie outside the default range 0..1, so no label is kept and the list
    // holds only its count entry, which reads 0.
    axis_.SetLabelMinPos(5);
    axis_.SetLabelMaxPos(6);
    axis_.SetUnit("[m]");
    axis_.Draw();
    ASSERT_EQ(axis_.ListaEtichette().size(), 1u);
    EXPECT_EQ(axis_.ListaEtichette()[0].XInizio, 0);
    const auto prints = picture_.CallsOf(Kind::Print);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].Text, "[m]");
    // With no last label to follow, the unit starts at x 0, half a text height of 13 from the
    // line.
    EXPECT_EQ(prints[0].Coordinates, (std::vector<double>{0, 6.5}));
}

/// A picture 400 x 300 px showing x from -10 to 30 and y from 20 down to -10, so that a
/// character is 0.7 units wide and its height reads -1.3.
class PlacementTest : public AxisTest
{
protected:
    // The picture shows 40 units on 400 px and -30 on 300 px, or 0.1 and -0.1 per pixel.
    // Characters of 7 x 13 px thus measure 0.7 by -1.3.
    PlacementTest()
    {
        picture_.Resize(400, 300);
        picture_.SetScale(-10, 20, 40, -30);
    }
};

TEST_F(PlacementTest, HorizontalLabelsCentreOnTheirAnchors)
{
    axis_.Setx2(10);
    axis_.SetAMax(10);
    axis_.SetLabelMaxPos(10);
    axis_.SetLabelMax(10);
    axis_.SetLabelStepPos(5);
    axis_.SetLabelStep(5);
    for (int labelInt : {1, 2})
    {
        // The same axis is drawn twice, so the first round's calls must go or the indices below
        // would refer to them.
        picture_.ClearCalls();
        axis_.SetLabelInt(labelInt);
        axis_.Draw();
        const auto prints = picture_.CallsOf(Kind::Print);
        // Three labels at 0, 5 and 10, followed by the empty unit.
        ASSERT_EQ(prints.size(), 4u);
        const double h = -1.3;
        const double anchorY = 0 - 1.3; // ThickPosition 1: one text height below the line
        const double w = 0.7 * 3;       // "10."
        // The text "10." is 2.1 wide and so starts at 8.95. Its y is -1.3 + 0.65 = -0.65 for
        // LabelInt 1 and -1.3 + 0.52 = -0.78 for LabelInt 2.
        EXPECT_NEAR(prints[2].Coordinates[0], 10 - w / 2, 1e-9);
        EXPECT_NEAR(prints[2].Coordinates[1], anchorY - (labelInt == 1 ? 0.5 : 0.4) * h, 1e-9);
    }
}

TEST_F(PlacementTest, VerticalUnitIsRotatedArialBesideTheLabels)
{
    axis_.SetOrientation(2);
    axis_.Setx2(0);
    axis_.SetY2(10);
    axis_.SetAMax(10);
    axis_.SetLabelMaxPos(10);
    axis_.SetLabelMax(10);
    axis_.SetLabelStepPos(5);
    axis_.SetLabelStep(5);
    axis_.SetMajorThickMax(10);
    axis_.SetMajorThickStep(5);
    axis_.SetThickNess(3);
    axis_.SetUnit("Depth [m]");
    picture_.SetForeColor(0x0000FF);
    picture_.SetDrawWidth(2);
    axis_.Draw();

    EXPECT_EQ(picture_.CallsOf(Kind::Line)[0].DrawWidth, 3);
    // The line width is left at 1 and not put back to the 2 set above, whereas the colour is
    // restored.
    EXPECT_EQ(picture_.DrawWidth(), 1);
    EXPECT_EQ(picture_.ForeColor(), 0x0000FF);

    const double w1 = 0.7;
    const double bigH = 1.3;
    const double anchorX = 0 - w1 / 2;
    // Linear vertical labels: "#####0.##", right-aligned left of their anchors.
    const auto prints = picture_.CallsOf(Kind::Print);
    // Labels only: the unit of a vertical axis goes out as rotated text and adds no Print call.
    ASSERT_EQ(prints.size(), 3u);
    EXPECT_EQ(prints[1].Text, "5.");
    // The text "5." is 1.4 wide, so its left edge is -0.35 - 1.4 - 0.35 = -2.1 and its top 5 +
    // 0.65 = 5.65.
    EXPECT_NEAR(prints[1].Coordinates[0], anchorX - 1.4 - w1 / 2, 1e-9);
    EXPECT_NEAR(prints[1].Coordinates[1], 5 + bigH / 2, 1e-9);

    const auto rotated = picture_.CallsOf(Kind::RotatedTextPixels);
    ASSERT_EQ(rotated.size(), 1u);
    // Worked out, x is -0.35 - 2.8 - 2.45 = -5.6 and y is 5 - 5.2 = -0.2, starting from the middle
    // of the line at 5. In pixels that is 44 and 202.
    const double x = anchorX - 4 * w1 - 3.5 * w1;
    const double y = 5 - 4 * bigH;
    EXPECT_EQ(rotated[0].Text, "Depth [m]");
    EXPECT_EQ(rotated[0].Coordinates,
              (std::vector<double>{1.0 * picture_.ToPixelX(x), 1.0 * picture_.ToPixelY(y)}));
    EXPECT_EQ(rotated[0].Height, -13);
    // Escapement counts tenths of a degree, so 900 is a quarter turn and the text reads upwards.
    EXPECT_EQ(rotated[0].Escapement, 900);
    EXPECT_EQ(rotated[0].Font.Name, "Arial");
    EXPECT_EQ(rotated[0].Painted, kDarkBlue);
}

TEST_F(PlacementTest, VerticalUnitKeepsClearOfWideLabels)
{
    // Elevations with a sign and three digits, labels outside (left) and inside (right).
    for (int labelInt : {1, 2})
    {
        SCOPED_TRACE(labelInt);
        picture_.ClearCalls();
        axis_.SetOrientation(2);
        axis_.Setx1(5);
        axis_.Setx2(5);
        axis_.SetY2(10);
        axis_.SetAMax(10);
        axis_.SetLabelInt(labelInt);
        axis_.SetLabelMinPos(0);
        axis_.SetLabelMaxPos(10);
        axis_.SetLabelStepPos(5);
        // The texts run from -158.54 in steps of 100 while the positions stay 0, 5 and 10; this
        // makes labels up to seven characters wide without moving them.
        axis_.SetLabelMin(-158.54);
        axis_.SetLabelMax(41.46);
        axis_.SetLabelStep(100);
        axis_.SetUnit("Depth [m]");
        axis_.Draw();
        EXPECT_EQ(Printed(), (std::vector<std::string>{"-158.54", "-58.54", "41.46"}));
        const auto rotated = picture_.CallsOf(Kind::RotatedTextPixels);
        ASSERT_EQ(rotated.size(), 1u);
        const double unitLeft = rotated[0].Coordinates[0];
        // The rotated unit is a 13-pixel character high: that many pixels right of its point.
        const double unitRight = unitLeft + 13;
        for (const auto& label : picture_.CallsOf(Kind::Print))
        {
            const double left = picture_.ToPixelX(label.Coordinates[0]);
            const double right = left + picture_.TextExtentPixels(label.Text).Width;
            // The unit has to lie wholly to the left or wholly to the right of the label; touching
            // edges are allowed.
            EXPECT_TRUE(unitRight <= left || unitLeft >= right)
                << label.Text << " at " << left << ".." << right << ", unit " << unitLeft;
        }
    }
}

TEST_F(PlacementTest, LogarithmicVerticalUnitSitsAtTheMiddleOfTheLine)
{
    axis_.SetOrientation(2);
    axis_.SetScaleType(2);
    axis_.Setx2(0);
    axis_.Sety1(2);
    axis_.SetY2(10);
    axis_.SetAMin(1);
    axis_.SetAMax(100);
    axis_.SetLabelMinPos(1);
    axis_.SetLabelMaxPos(100);
    axis_.SetLabelStepPos(1);
    axis_.SetLabelInt(2);
    axis_.SetUnit("Ohm");
    axis_.Draw();
    const auto rotated = picture_.CallsOf(Kind::RotatedTextPixels);
    ASSERT_EQ(rotated.size(), 1u);
    // The line runs from 2 to 10, so its middle is 6, which is pixel row (20 - 6) * 10 = 140. No
    // offset for the text length applies here, unlike on the linear axis.
    EXPECT_EQ(rotated[0].Coordinates[1], picture_.ToPixelY(6));
}

TEST_F(AxisTest, BoundsEndTheirListsAtOnceAndLeaveThemEmpty)
{
    struct Case
    {
        const char* Name;
        std::function<void(AsseCartesiano&)> Setup;
        // True when the setup spoils the labels alone, so that both tick lists must still be drawn
        // in full.
        bool TicksKept;
    };
    const Case cases[] = {
        {"label step 0", [](AsseCartesiano& a) { a.SetLabelStepPos(0); }, true},
        {"steps of 1e-9",
         [](AsseCartesiano& a)
         {
             // Over a range of 100 this would ask for about 1e11 entries, so the list has to be
             // given up, not filled.
             a.SetMajorThickStep(1e-9);
             a.SetMinorThickStep(1e-9);
             a.SetLabelStepPos(1e-9);
         },
         false},
        {"logarithmic from 0", [](AsseCartesiano& a) { a.SetScaleType(2); }, false},
        {"logarithmic with equal limits",
         [](AsseCartesiano& a)
         {
             a.SetScaleType(2);
             // Equal limits leave zero decades to spread over the line, so a position would need a
             // division by zero.
             a.SetAMin(10);
             a.SetAMax(10);
             a.SetMajorThickMin(10);
             a.SetMinorThickMin(10);
             a.SetLabelMinPos(10);
         },
         false},
        {"NaN range", [](AsseCartesiano& a) { a.SetAMin(std::nan("")); }, false},
        {"infinite range",
         [](AsseCartesiano& a) { a.SetAMax(std::numeric_limits<double>::infinity()); }, false},
        {"zero steps of an empty range",
         [](AsseCartesiano& a)
         {
             a.SetAMax(0);
             // A step of 0 normally becomes half the range, but half of an empty range is 0 again,
             // so the step stays unusable.
             a.SetMajorThickStep(0);
             a.SetMinorThickStep(0);
             a.SetLabelStepPos(0);
         },
         false},
    };
    for (const Case& c : cases)
    {
        AsseCartesiano axis;
        axis.SetContainer(&picture_);
        axis.SetAMax(100);
        axis.SetMajorThickMax(100);
        axis.SetMajorThickStep(10);
        axis.SetMinorThickMax(100);
        axis.SetMinorThickStep(5);
        axis.SetLabelMaxPos(100);
        axis.SetLabelStepPos(10);
        axis.Draw();
        // The first drawing fills the lists: 11 ticks from 0 to 100 plus the count entry. Without
        // it, the checks below could not show that old entries are cleared.
        ASSERT_EQ(axis.ListaTacchePrincipali().size(), 12u) << c.Name;

        c.Setup(axis);
        picture_.ClearCalls();
        axis.Draw();
        // Empty here means that even the count entry is gone, unlike a list whose labels merely
        // fall outside the range.
        EXPECT_TRUE(axis.ListaEtichette().empty()) << c.Name;
        EXPECT_TRUE(picture_.CallsOf(Kind::Print).empty()) << c.Name;
        const auto lines = picture_.CallsOf(Kind::Line);
        ASSERT_FALSE(lines.empty()) << c.Name;
        // The axis line does not depend on the lists and is drawn in every case.
        EXPECT_EQ(lines[0].Coordinates, (std::vector<double>{0, 0, 1, 0})) << c.Name;
        if (c.TicksKept)
        {
            // The line itself, 100 / 10 + 1 major ticks and 100 / 5 + 1 minor ticks.
            EXPECT_EQ(lines.size(), 1u + 11u + 21u) << c.Name;
        }
        else
        {
            EXPECT_TRUE(axis.ListaTacchePrincipali().empty()) << c.Name;
            EXPECT_TRUE(axis.ListaTaccheSecondarie().empty()) << c.Name;
            EXPECT_EQ(lines.size(), 1u) << c.Name;
        }
    }
}

TEST(AxisWithoutPictureTest, DrawsNothingAndRaisesNothing)
{
    AsseCartesiano axis;
    // Drawing without a container is a silent no-op for an axis.
    EXPECT_NO_THROW(axis.Draw());
    EXPECT_TRUE(axis.ListaTacchePrincipali().empty());
}

} // namespace
} // namespace resivo
