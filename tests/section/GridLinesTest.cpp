/*
 * Checks the dashed and dotted grid that DisegnaGrigliaX and DisegnaGrigliaZ draw over a section,
 * by reading back the calls kept in a RecordingPicture instead of looking at pixels. The fixture's
 * constructor sets up one flat section; a test changes items of LimitiDati or the two extra
 * arguments, draws, and reads the picture. Lines turns the recorded calls into positions and
 * styles, and ExpectLines compares these in drawing order and checks the state the drawing leaves
 * behind. The picture keeps its calls until ClearCalls, so a test that reads a second grid on its
 * own must clear the first.
 */
#include "section/DisegnaGriglia.h"

#include "dataset/DataSet.h"
#include "platform/RecordingPicture.h"
#include "section/SectionTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

// Items of LimitiDati (element + 6).
constexpr int kSecondZStep = 0;
constexpr int kSecondXStep = 1;
constexpr int kModelColumns = 2;
constexpr int kModelRows = 3;
constexpr int kFirstZStep = 4;
constexpr int kFirstXStep = 5;
constexpr int kLeftEnd = 7;
constexpr int kRightEnd = 8;
constexpr int kLowest = 9;
constexpr int kHighest = 10;

// A drawn line reduced to what the tests compare: the one coordinate its two ends share, and its
// style.
struct Line
{
    double at;
    DrawStyle style;
};

// A section from 0 to 47 m with electrodes 1..5 at 0..40 m, its highest and lowest
// elevation 100 (no relief) and 10 model rows of 8 columns.
class GridLinesTest : public ::testing::Test
{
protected:
    // With no relief the grid depth is rows times cell height, 10 x 2 = 20 m, so steps of 5 from
    // 100 give lines at 100, 95, 90, 85 and 80. Steps of 10 from 0 give verticals up to 40, as 50
    // lies past the right end at 47.
    GridLinesTest()
    {
        test::PlaceElectrodes(ds, 5, 10, 100, 80, 1);
        ds.LimitiDati(kModelColumns) = 8;
        ds.LimitiDati(kModelRows) = 10;
        ds.LimitiDati(kLeftEnd) = 0;
        ds.LimitiDati(kRightEnd) = 47;
        ds.LimitiDati(kLowest) = 100;
        ds.LimitiDati(kHighest) = 100;
        ds.LimitiDati(kFirstZStep) = 5;
        ds.LimitiDati(kFirstXStep) = 10;
    }

    void DrawX(std::int16_t mode)
    {
        DisegnaGrigliaX(picture, ds.PicBlockTag, ds.LimitiDati, ds.Elettrodi, mode, dimCellaZ,
                        datiSuperficie);
    }
    void DrawZ(std::int16_t mode)
    {
        DisegnaGrigliaZ(picture, ds.PicBlockTag, ds.LimitiDati, ds.Elettrodi, mode, dimCellaZ,
                        datiSuperficie);
    }

    // The lines drawn, each checked to be in the grid colour and to span `from` to `to`
    // across; `at` is their elevation (horizontal) or distance (vertical).
    std::vector<Line> Lines(bool horizontal, double from, double to) const
    {
        std::vector<Line> lines;
        for (const auto& call : picture.CallsOf(Kind::Line))
        {
            // Coordinates hold x and y of the start, then x and y of the end. The checks below are
            // EXPECT because an ASSERT returns without a value and does not compile in a function
            // that returns a vector.
            const auto& c = call.Coordinates;
            EXPECT_EQ(call.Painted, Rgb(200, 200, 200));
            EXPECT_DOUBLE_EQ(horizontal ? c[0] : c[1], from);
            EXPECT_DOUBLE_EQ(horizontal ? c[2] : c[3], to);
            EXPECT_EQ(horizontal ? c[1] : c[0], horizontal ? c[3] : c[2]);
            lines.push_back({horizontal ? c[1] : c[0], call.Style});
        }
        return lines;
    }

    void ExpectLines(const std::vector<Line>& lines, const std::vector<Line>& expected) const
    {
        // A failure here leaves only this helper, not the calling test; it keeps the loop from
        // reading past the end of the expected list.
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t k = 0; k < lines.size(); ++k)
        {
            EXPECT_FLOAT_EQ(lines[k].at, expected[k].at) << k;
            EXPECT_EQ(lines[k].style, expected[k].style) << k;
        }
        // The style has to be back at Solid, or whatever is drawn next would come out dashed or
        // dotted, and the refresh has to follow the last line.
        EXPECT_EQ(picture.GetDrawStyle(), DrawStyle::Solid);
        EXPECT_EQ(picture.Calls().back().Kind, Kind::Refresh);
    }

    DataSet ds{0};
    RecordingPicture picture{100, 100};
    // Row height, passed on at each draw, so a test may change it and the flag below between two
    // draws.
    float dimCellaZ = 2;
    bool datiSuperficie = true;
};

TEST_F(GridLinesTest, HorizontalLinesStepDownOverTheGridDepthAndSpanTheElectrodes)
{
    DrawX(1);
    // Depth 0 + 10 x 2; span 8 x (40 / 8) from 0.
    ExpectLines(Lines(true, -40.0 / 60, 40), {{100, DrawStyle::Dash},
                                              {95, DrawStyle::Dash},
                                              {90, DrawStyle::Dash},
                                              {85, DrawStyle::Dash},
                                              {80, DrawStyle::Dash}});
}

TEST_F(GridLinesTest, VerticalLinesStepAlongTheSectionOverTheGridDepth)
{
    // The verticals run from the bottom of the grid, 100 - 20 = 80, up to the surface at 100.
    DrawZ(1);
    ExpectLines(Lines(false, 80, 100), {{0, DrawStyle::Dash},
                                        {10, DrawStyle::Dash},
                                        {20, DrawStyle::Dash},
                                        {30, DrawStyle::Dash},
                                        {40, DrawStyle::Dash}});
}

TEST_F(GridLinesTest, ModeTwoAddsDottedLinesAtTheSecondStep)
{
    // The second steps are twice the first, so the dotted lines fall on places that have a dashed
    // line already. The expected order shows that the dashed walk is finished first and the dotted
    // one starts again from the top.
    ds.LimitiDati(kSecondZStep) = 10;
    ds.LimitiDati(kSecondXStep) = 20;
    DrawX(2);
    ExpectLines(Lines(true, -40.0 / 60, 40), {{100, DrawStyle::Dash},
                                              {95, DrawStyle::Dash},
                                              {90, DrawStyle::Dash},
                                              {85, DrawStyle::Dash},
                                              {80, DrawStyle::Dash},
                                              {100, DrawStyle::Dot},
                                              {90, DrawStyle::Dot},
                                              {80, DrawStyle::Dot}});
    picture.ClearCalls();
    DrawZ(2);
    ExpectLines(Lines(false, 80, 100), {{0, DrawStyle::Dash},
                                        {10, DrawStyle::Dash},
                                        {20, DrawStyle::Dash},
                                        {30, DrawStyle::Dash},
                                        {40, DrawStyle::Dash},
                                        {0, DrawStyle::Dot},
                                        {20, DrawStyle::Dot},
                                        {40, DrawStyle::Dot}});
}

TEST_F(GridLinesTest, ReliefDeepensTheGridAndNoModelColumnsLeaveZeroLengthLines)
{
    // Relief adds to the depth: (100 - 90) + 10 x 2 = 30 m, so steps of 5 run from 100 down to 70,
    // seven lines. With no columns the width is 0 and each line starts and ends at 0.
    ds.LimitiDati(kLowest) = 90;
    ds.LimitiDati(kModelColumns) = 0;
    DrawX(1);
    const auto lines = Lines(true, 0, 0);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.back().at, 70);
}

TEST_F(GridLinesTest, WalksThatCannotBeMadeDrawNoLineButTheSurfaceIsRefreshed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float zStep;
        float xStep;
        bool surface;
        float cellHeight;
    };
    for (const Case c :
         {Case{"zero steps", 0, 0, true, 2}, Case{"negative steps", -5, -10, true, 2},
          Case{"steps not finite", nan, inf, true, 2},
          Case{"grid depth not finite", 5, 10, true, inf},
          Case{"not surface data", 5, 10, false, 2}})
    {
        SCOPED_TRACE(c.what);
        // Each case sets all four inputs, so nothing carries over from the case before.
        ds.LimitiDati(kFirstZStep) = c.zStep;
        ds.LimitiDati(kFirstXStep) = c.xStep;
        datiSuperficie = c.surface;
        dimCellaZ = c.cellHeight;
        picture.ClearCalls();
        DrawX(1);
        DrawZ(1);
        EXPECT_TRUE(picture.CallsOf(Kind::Line).empty());
        // One refresh for each of the two draws: giving up the walk must not skip the end of the
        // function.
        EXPECT_EQ(picture.CallsOf(Kind::Refresh).size(), 2u);
        EXPECT_EQ(picture.GetDrawStyle(), DrawStyle::Solid);
    }
}

TEST_F(GridLinesTest, AStepTooSmallToMoveTheCounterStopsAtTheLineLimit)
{
    // Single-precision numbers near 100 lie about 7.6e-6 apart, so adding 1e-9 to one gives the
    // same number back, and a walk that ended only at the grid's bottom would go on for ever. Even
    // steps that did count would need about 2e10 lines for 20 m.
    ds.LimitiDati(kFirstZStep) = 1e-9f;
    DrawX(1);
    EXPECT_EQ(picture.CallsOf(Kind::Line).size(), static_cast<std::size_t>(kMaxLineeGriglia));
}

} // namespace
} // namespace resivo
