/*
 * Exercises ScalaColori, which turns values into colours through a working palette that a drag on
 * the colour bar remaps from a base palette. The first tests cover the value mappings, their
 * failures, palette loading, resetting and rounding. The StretchTest cases drive IsOver through
 * grab (1), drag (2), commit (3) and reset (4), with listener events and message pumps logged in
 * one list. A drag maps from the grabbed point to the new one, so the grab comes first; a commit
 * carries the result into the base.
 */
#include "plot/ScalaColori.h"
#include "common/Error.h"
#include "platform/MessagePump.h"
#include "plot/DefaultPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

constexpr std::int32_t kWhite = 16777215;

/// 257 colours, entry i the packed colour i (entry 0 unused), so that every entry differs.
std::vector<std::int32_t> NumberedColours(int n)
{
    std::vector<std::int32_t> colours(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
    {
        // Entry i holds i * 1000, so a packed value read back names its entry: 50000 is entry 50.
        colours[i] = i * 1000;
    }
    return colours;
}

// Builds the result expected for working entry i: a leading 0, the packed colour, then red, green
// and blue.
ColourResult Entry(const ScalaColori& scale, int i)
{
    const VoceColore& e = scale.PaletteCorrente().at(i);
    return {0, e.Packed, e.Red, e.Green, e.Blue};
}

TEST(ScalaColoriTest, GetColourFollowsTheMappings)
{
    struct Case
    {
        const char* Name;
        std::function<void(ScalaColori&)> Setup;
        double Value;
        /// Expected working entry, or -1 for the all-zero result, -2 for the background.
        int Entry;
    };
    // Sets up the linear mapping between a and b. The index is 256 times the value's share of the
    // range, rounded, so 50 in 0 to 100 gives 128 and 0.1 gives 0.256, hence 0.
    const auto limits = [](double a, double b)
    { return [a, b](ScalaColori& s) { s.Setcolmin(a), s.Setcolmax(b); }; };
    // Here the share is taken on logarithms: for 100 in 1 to 10000 it is ln 100 / ln 10000 = 0.5,
    // which gives 128.
    const auto logV = [](double a, double b)
    {
        return [a, b](ScalaColori& s)
        {
            s.Setcolmin(a);
            s.Setcolmax(b);
            s.SetLogScaleV(true);
        };
    };
    const auto logN = [](ScalaColori& s)
    {
        s.Setcolmin(-10);
        s.Setcolmax(10);
        s.SetLogScaleN(true);
        // Moves the background value off 0, otherwise the case that maps 0 would return the
        // background and not entry 128.
        s.SetBkgValue(-999);
    };
    const auto logNPositive = [](ScalaColori& s)
    {
        s.Setcolmax(100);
        s.SetLogScaleN(true);
    };
    const Case cases[] = {
        {"background value 0", limits(0, 100), 0, -2},
        {"just above colmin: index 0", limits(0, 100), 0.1, 0},
        {"middle", limits(0, 100), 50, 128},
        {"below colmin", limits(0, 100), -5, 1},
        {"at colmax", limits(0, 100), 100, 256},
        {"beyond colmax", limits(0, 100), 1000, 256},
        {"NaN is a null value", limits(0, 100), std::nan(""), 0},
        {"equal limits", limits(5, 5), 7, -1},
        {"reversed limits", limits(100, 0), 50, -1},
        {"log with colmin 0", logV(0, 100), 50, 0},
        {"log with a value below 0", logV(1, 100), -3, 0},
        {"log at colmin", logV(1, 100), 1, 1},
        {"log decade", logV(1, 10000), 100, 128},
        {"signed log middle", logN, 0, 128},
        {"signed log below", logN, -20, 1},
        {"signed log needs a range across 0", logNPositive, 50, 0},
    };
    for (const Case& c : cases)
    {
        ScalaColori scale;
        c.Setup(scale);
        const std::optional<ColourResult> got = scale.GetColour(c.Value);
        ASSERT_TRUE(got.has_value()) << c.Name;
        if (c.Entry == -2)
        {
            // The background carries its packed colour only; the three components stay 0 even
            // though the colour is white.
            EXPECT_EQ(*got, (ColourResult{0, kWhite, 0, 0, 0})) << c.Name;
        }
        else if (c.Entry == -1)
        {
            EXPECT_EQ(*got, (ColourResult{0, 0, 0, 0, 0})) << c.Name;
        }
        else
        {
            EXPECT_EQ(*got, Entry(scale, c.Entry)) << c.Name;
        }
    }

    ScalaColori scale;
    scale.Setcolmax(100);
    EXPECT_EQ(scale.GetColour(0.1)->at(1), 16646264); // R120 G0 B254
    EXPECT_EQ(*scale.GetColour(1000), (ColourResult{0, 2559, 255, 9, 0}));
}

TEST(ScalaColoriTest, BackgroundValueIsSinglePrecision)
{
    ScalaColori scale;
    scale.Setcolmax(100);
    // 0.1 is stored as a float, about 0.1000000015, so the double 0.1 no longer equals it and
    // misses the background; the widened float matches.
    scale.SetBkgValue(0.1);
    EXPECT_EQ(scale.BkgValue(), 0.1f);
    EXPECT_NE(scale.GetColour(0.1)->at(1), kWhite);
    EXPECT_EQ(scale.GetColour(static_cast<double>(0.1f))->at(1), kWhite);
    EXPECT_THROW(scale.SetBkgValue(1e300), RuntimeError);
}

TEST(ScalaColoriTest, FailedMappingGivesNoColour)
{
    ScalaColori scale;
    scale.SetLogScaleR(true);
    // A range below 1: values inside get the last colour while the index fits 16 bits.
    scale.Setcolmin(0);
    scale.Setcolmax(0.5);
    // ln 0.4 / ln 0.5 is about 1.32, which gives index 338 and is clamped to 256. For 1e-60 the
    // ratio is about 199, and 199 * 256 passes 32767.
    EXPECT_EQ(*scale.GetColour(0.4), Entry(scale, 256));
    EXPECT_FALSE(scale.GetColour(1e-60).has_value());
    // A range of exactly 1 divides by ln 1 = 0.
    scale.Setcolmax(1);
    EXPECT_FALSE(scale.GetColour(0.5).has_value());
    EXPECT_EQ(*scale.GetColour(1), Entry(scale, 256));
    // Limits whose difference overflows.
    ScalaColori wide;
    wide.Setcolmin(-1e308);
    wide.Setcolmax(1e308);
    EXPECT_FALSE(wide.GetColour(1e308 / 2).has_value());
}

TEST(ScalaColoriTest, ALogarithmicMappingClearsTheOtherTwo)
{
    ScalaColori scale;
    scale.SetLogScaleR(true);
    scale.SetLogScaleV(true);
    EXPECT_FALSE(scale.LogScaleR());
    EXPECT_TRUE(scale.LogScaleV());
    scale.SetLogScaleN(true);
    EXPECT_FALSE(scale.LogScaleV());
    scale.SetLogScaleN(false);
    EXPECT_FALSE(scale.LogScaleR() || scale.LogScaleV() || scale.LogScaleN());
}

TEST(ScalaColoriTest, ColourClampsItsIndexAndSetColoursRepeatsEntryOne)
{
    ScalaColori scale;
    EXPECT_EQ(scale.Colour(0), Entry(scale, 1)[1]);
    EXPECT_EQ(scale.Colour(300), Entry(scale, 256)[1]);

    const std::vector<std::int32_t> colours = NumberedColours(256);
    scale.SetColours(256, colours);
    EXPECT_EQ(scale.TotalColours(), 256);
    EXPECT_EQ(scale.PaletteCorrente()[0].Packed, scale.PaletteCorrente()[1].Packed);
    // Only the working palette gets entry 1 copied to entry 0; the base keeps the caller's 0.
    EXPECT_EQ(scale.PaletteBase()[0].Packed, 0);
    EXPECT_EQ(scale.Colour(200), 200000);
    const VoceColore& e = scale.PaletteCorrente()[200]; // 200000 = 3 * 65536 + 13 * 256 + 64
    EXPECT_EQ(e.Red, 64);
    EXPECT_EQ(e.Green, 13);
    EXPECT_EQ(e.Blue, 3);

    // n below 1 changes nothing; a list too short raises and changes nothing.
    scale.SetColours(0, colours);
    scale.SetColours(-5, colours);
    EXPECT_THROW(scale.SetColours(300, colours), RuntimeError);
    EXPECT_EQ(scale.TotalColours(), 256);
    EXPECT_EQ(scale.Colour(200), 200000);
}

TEST(ScalaColoriTest, PaletteIndicesStayInsideTheTables)
{
    ScalaColori scale;
    scale.SetColours(10, NumberedColours(10));
    scale.Setcolmax(100);
    // Fewer than 256 colours: the index is clamped to the last colour.
    EXPECT_EQ(scale.GetColour(50)->at(1), 10000);
    EXPECT_EQ(scale.GetColour(1)->at(1), 3000);
    // A count above the tables is used up to the colours the tables hold.
    scale.SetTotalColours(1000);
    EXPECT_EQ(scale.Colour(999), 10000);
    EXPECT_EQ(scale.GetColour(99)->at(1), 10000);
    scale.SetTotalColours(0);
    EXPECT_EQ(scale.Colour(5), 1000);
}

TEST(ScalaColoriTest, ResetDefaultsRestoresTheBuiltInStateOnly)
{
    ScalaColori scale;
    scale.SetColours(10, NumberedColours(10));
    scale.SetLogScaleV(true);
    scale.SetLogLegend(true);
    scale.SetNFormat("0.0");
    scale.SetBkgColour(5);
    scale.Setcolmin(3);
    scale.SetLegendL("Rho");
    scale.SetIndex(4);
    scale.ResetDefaults();
    EXPECT_EQ(scale.TotalColours(), 256);
    EXPECT_EQ(scale.PaletteCorrente().size(), 257u);
    EXPECT_EQ(scale.Colour(256), DefaultPalette()[256]);
    EXPECT_FALSE(scale.LogScaleV() || scale.LogLegend());
    EXPECT_EQ(scale.NFormat(), "######.##");
    EXPECT_EQ(scale.BkgColour(), kWhite);
    EXPECT_EQ(scale.colmin(), 3);
    EXPECT_EQ(scale.LegendL(), "Rho");
    EXPECT_EQ(scale.Index(), 4);
}

TEST(ScalaColoriTest, VariantSettersRoundHalfToEven)
{
    ScalaColori scale;
    // A tie goes to the even neighbour: 2.5 to 2, 3.5 to 4, -0.5 to 0, 10.5 to 10.
    scale.Setx1(2.5);
    scale.Setx2(3.5);
    scale.Sety1(-0.5);
    scale.SetY2(7.49);
    scale.SetGHandle(10.5);
    EXPECT_EQ(scale.x1(), 2);
    EXPECT_EQ(scale.x2(), 4);
    EXPECT_EQ(scale.y1(), 0);
    EXPECT_EQ(scale.Y2(), 7);
    EXPECT_EQ(scale.GHandle(), 10);
    EXPECT_THROW(scale.Setx1(1e12), RuntimeError);
    EXPECT_THROW(scale.Sety1(std::nan("")), RuntimeError);
}

TEST(ScalaColoriTest, SegmentInterpolatesStrictlyBetweenItsEnds)
{
    // The arguments are the position, then each end as position and value. 5 is halfway from 0 to
    // 10, so the result is halfway from 0 to 20.
    EXPECT_EQ(ScalaColori::Segment(5, 0, 0, 10, 20), 10);
    EXPECT_EQ(ScalaColori::Segment(5, 10, 20, 0, 0), 10); // either order
    EXPECT_EQ(ScalaColori::Segment(0, 0, 3, 10, 20), 3);
    EXPECT_EQ(ScalaColori::Segment(10, 0, 3, 10, 20), 20);
    EXPECT_EQ(ScalaColori::Segment(11, 0, 3, 10, 20), 0);
    // Both ends at position 4 leave no width to divide by: a hit returns the first value, a miss
    // 0.
    EXPECT_EQ(ScalaColori::Segment(4, 4, 7, 4, 9), 7);
    EXPECT_EQ(ScalaColori::Segment(5, 4, 7, 4, 9), 0);
}

/// Keeps the ScaleChange events and the pumps in the order they came.
struct EventLog : ScalaColoriEvents
{
    void ScaleChange(std::int16_t index, ScaleChangeCode action) override
    {
        // The codes seen in the tests are 3 for a grab, 0 for a drag, 1 for a commit and 2 for a
        // reset; they differ from the action numbers given to IsOver.
        Steps.push_back("event " + std::to_string(index) + " " +
                        std::to_string(static_cast<int>(action)));
        if (OnEvent)
        {
            OnEvent();
        }
    }
    std::vector<std::string> Steps;
    std::function<void()> OnEvent;
};

// Sets up a bar 256 pixels wide, x 100 to 356 and y 50 to 70, for 256 colours, so one pixel stands
// for one entry. Grab and drag points are measured leftwards from x2.
class StretchTest : public ::testing::Test
{
protected:
    StretchTest()
        : pump_(
              [this]
              {
                  log_.Steps.push_back("pump");
                  if (onPump_)
                  {
                      onPump_();
                  }
              })
    {
        scale_.SetColours(256, NumberedColours(256));
        scale_.Setx1(100);
        scale_.Setx2(356);
        scale_.Sety1(50);
        scale_.SetY2(70);
        scale_.SetIndex(2);
        scale_.SetListener(&log_);
    }

    /// Working entry i shows base entry k.
    void ExpectShows(int i, int k)
    {
        EXPECT_EQ(scale_.PaletteCorrente()[i].Packed, scale_.PaletteBase()[k].Packed)
            << "entry " << i;
    }

    ScalaColori scale_;
    EventLog log_;
    std::function<void()> onPump_;
    // Declared last so that it is built after, and destroyed before, the log and callback that its
    // lambda uses.
    ScopedMessagePump pump_;
};

TEST_F(StretchTest, GrabDragAndCommitRemapFromTheBase)
{
    EXPECT_EQ(scale_.IsOver(256, 60, 1), 1); // 100 px left of x2
    EXPECT_EQ(scale_.PuntoPresa(), 100);
    EXPECT_EQ(log_.Steps, (std::vector<std::string>{"event 2 3", "pump"}));

    // A drag may leave the bar vertically, so y 10 is accepted; x must still lie within it.
    EXPECT_EQ(scale_.IsOver(306, 10, 2), 2); // 50 px left of x2, above the bar
    EXPECT_EQ(scale_.PuntoTrascinamento(), 50);
    // Entries up to the grab point 100 shrink onto base entries up to 50, and the rest stretch
    // over 50 to 256: 178 is halfway from 100 to 256 and shows 153, halfway from 50 to 256.
    ExpectShows(100, 50);
    ExpectShows(50, 25);
    ExpectShows(178, 153);
    ExpectShows(256, 256);
    ExpectShows(0, 1);
    EXPECT_EQ(scale_.PaletteBase()[100].Packed, 100000); // the base is untouched

    // A second drag re-maps from the same base.
    EXPECT_EQ(scale_.IsOver(256, 60, 2), 2);
    // Back at the grab point the mapping is the identity. Had it started from the already
    // stretched palette, entry 100 would still show 50.
    ExpectShows(100, 100);
    ExpectShows(178, 178);

    EXPECT_EQ(scale_.IsOver(306, 60, 2), 2);
    // The release point does not count: x1 lies 256 pixels from x2, yet the last drag, at 50, is
    // what is committed.
    EXPECT_EQ(scale_.IsOver(scale_.x1(), scale_.y1(), 3), 3);
    EXPECT_EQ(scale_.PaletteBase()[100].Packed, 50000); // committed
    EXPECT_EQ(log_.Steps,
              (std::vector<std::string>{"event 2 3", "pump", "event 2 0", "pump", "event 2 0",
                                        "pump", "event 2 0", "pump", "event 2 1", "pump"}));
}

TEST_F(StretchTest, EdgesCountAsInsideAndOutsideDoesNothing)
{
    EXPECT_EQ(scale_.IsOver(356, 70, 1), 1);
    EXPECT_EQ(scale_.IsOver(100, 50, 1), 1);
    log_.Steps.clear();
    EXPECT_EQ(scale_.IsOver(99, 60, 1), -1);
    EXPECT_EQ(scale_.IsOver(200, 71, 1), -1);
    EXPECT_EQ(scale_.IsOver(357, 60, 2), -1);
    EXPECT_EQ(scale_.IsOver(200, 49, 3), -1);
    EXPECT_EQ(scale_.IsOver(200, 80, 4), -1);
    EXPECT_EQ(scale_.IsOver(200, 60, 0), -1);
    EXPECT_EQ(scale_.IsOver(200, 60, 5), -1);
    EXPECT_TRUE(log_.Steps.empty());

    EXPECT_EQ(scale_.IsOver(200, 60, 4), 4);
    EXPECT_EQ(log_.Steps, (std::vector<std::string>{"event 2 2", "pump"}));
    EXPECT_EQ(scale_.Colour(256), DefaultPalette()[256]);
}

TEST_F(StretchTest, PointsBeyondThePaletteStayInsideIt)
{
    // A bar wider than the palette: grab and drag at distances above TotalColours.
    scale_.SetColours(10, NumberedColours(10));
    // Distances are used in pixels, unscaled, so both points lie past entry 10 and the remapped
    // indices must be kept within 1 to 10.
    EXPECT_EQ(scale_.IsOver(106, 60, 1), 1); // 250 px from x2
    EXPECT_EQ(scale_.IsOver(150, 60, 2), 2); // 206 px
    for (int i = 0; i <= 10; ++i)
    {
        EXPECT_GE(scale_.PaletteCorrente()[i].Packed, 1000);
        EXPECT_LE(scale_.PaletteCorrente()[i].Packed, 10000);
    }
    ExpectShows(10, 8); // 10 * 206 / 250 = 8.24
}

TEST_F(StretchTest, ReentryFromThePumpLeavesAConsistentState)
{
    EXPECT_EQ(scale_.IsOver(256, 60, 1), 1);
    // While the first drag pumps, a second move arrives and drags again.
    bool nested = false;
    onPump_ = [&]
    {
        // The nested drag pumps too, so the flag stops it from starting another.
        if (!nested)
        {
            nested = true;
            EXPECT_EQ(scale_.IsOver(306, 60, 2), 2);
        }
    };
    EXPECT_EQ(scale_.IsOver(206, 60, 2), 2);
    // The outer drag, at 150 pixels, must not write its own point or palette over the nested one's
    // once its pump returns.
    EXPECT_EQ(scale_.PuntoTrascinamento(), 50);
    ExpectShows(100, 50);
    ExpectShows(178, 153);
}

} // namespace
} // namespace resivo
