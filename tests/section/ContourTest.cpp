#include "section/Contour.h"

#include "platform/RecordingPicture.h"
#include "section/SectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

constexpr float kNoData = -9999.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// A grid whose node (i, j) stands at X = 10 (i - 1), Z = 10 (j - 1), every value plane
/// holding `value(i, j)`.
template <class Fn> void Grid(DataSet& ds, int columns, int rows, Fn value)
{
    test::MakeGrid(ds, columns, rows, 0.0f);
    for (int i = 1; i <= columns; ++i)
    {
        for (int j = 1; j <= rows; ++j)
        {
            ds.GrigliaSezione(1, i, j) = 10.0f * (i - 1);
            ds.GrigliaSezione(2, i, j) = 10.0f * (j - 1);
            for (int plane = -3; plane <= 0; ++plane)
            {
                ds.GrigliaSezione(plane, i, j) = value(i, j);
            }
        }
    }
}

struct Segment
{
    double X1, Z1, X2, Z2;
};

std::vector<Segment> Segments(const RecordingPicture& picture)
{
    std::vector<Segment> out;
    for (const auto& call : picture.CallsOf(Kind::Line))
    {
        const auto& c = call.Coordinates;
        out.push_back({c[0], c[1], c[2], c[3]});
    }
    return out;
}

/// The X of every vertical segment drawn, rounded to 0.01.
std::set<double> VerticalXs(const RecordingPicture& picture)
{
    std::set<double> xs;
    for (const Segment& s : Segments(picture))
    {
        EXPECT_NEAR(s.X1, s.X2, 1e-3);
        xs.insert(std::round(s.X1 * 100.0) / 100.0);
    }
    return xs;
}

class ContourTest : public ::testing::Test
{
public:
    ContourTest()
    {
        ds.ValoreMancante = kNoData;
        ds.GrandezzaVisualizzata = kQuantityChargeability;
    }

    void Auto(float upper, float lower, std::int16_t bands = 15)
    {
        DisegnaContour(picture, ds.GrigliaSezione, ds.GrandezzaVisualizzata, upper, lower,
                       ds.NumColonne, ds.NumRighe, ds.FattoreTrapezio, ds.ValoreMancante, bands);
    }

    DataSet ds{0};
    RecordingPicture picture{200, 200};
};

TEST_F(ContourTest, EqualLimitsOrNoBandsDrawNothing)
{
    Grid(ds, 4, 3, [](int i, int) { return static_cast<float>(i); });
    for (const auto& [upper, lower, bands] : std::vector<std::tuple<float, float, std::int16_t>>{
             {2.0f, 2.0f, 15}, {4.0f, 1.0f, 0}, {kNaN, 1.0f, 15}})
    {
        Auto(upper, lower, bands);
        EXPECT_TRUE(picture.Calls().empty()) << upper << " " << lower << " " << bands;
    }
}

TEST_F(ContourTest, LevelsStandOneBandApartAndTheUpperLimitIsNeverDrawn)
{
    // Values 0..15 left to right: the level k lies on the node column k + 1, at X = 10 k.
    Grid(ds, 16, 3, [](int i, int) { return i - 1.0f; });
    Auto(15.0f, 0.0f);
    std::set<double> expected;
    for (int k = 1; k <= 14; ++k)
    {
        expected.insert(10.0 * k);
    }
    EXPECT_EQ(VerticalXs(picture), expected);
    ASSERT_FALSE(picture.Calls().empty());
    EXPECT_EQ(picture.Calls().back().Kind, Kind::Refresh);

    // Limits given the wrong way round give the same levels in ascending order: 0..14, of
    // which 0 lies at no value's above-level and 14 is the top.
    picture.ClearCalls();
    Auto(0.0f, 15.0f);
    expected.erase(140.0);
    EXPECT_EQ(VerticalXs(picture), expected);
    EXPECT_EQ(LivelliAutomatici(0.0f, 15.0f, 15).front(), 0.0f);
    EXPECT_EQ(LivelliAutomatici(0.0f, 15.0f, 15).back(), 14.0f);
}

TEST_F(ContourTest, ANoDataOrNaNCornerBlanksThatCellOnly)
{
    // Levels 1.5, 2.5, 3.5 cross the middle of cells 1, 2, 3 (X 5, 15, 25).
    for (const float bad : {kNoData, kNaN})
    {
        Grid(ds, 4, 3, [](int i, int) { return static_cast<float>(i); });
        ds.GrigliaSezione(-1, 2, 1) = bad;
        picture.ClearCalls();
        Auto(4.5f, 0.5f, 4);
        std::vector<Segment> row1;
        for (const Segment& s : Segments(picture))
        {
            EXPECT_TRUE(std::isfinite(s.X1) && std::isfinite(s.Z1) && std::isfinite(s.X2) &&
                        std::isfinite(s.Z2));
            if (std::max(s.Z1, s.Z2) <= 10.0)
            {
                row1.push_back(s);
            }
        }
        // Row 1 keeps only cell 3's contour; row 2 all three.
        ASSERT_EQ(row1.size(), 3u) << bad; // traced by passes 1, 2 and 4 of the one cell
        for (const Segment& s : row1)
        {
            EXPECT_NEAR(s.X1, 25.0, 1e-4);
        }
        std::set<double> xs = VerticalXs(picture);
        EXPECT_EQ(xs, (std::set<double>{5.0, 15.0, 25.0}));
    }
}

TEST_F(ContourTest, OneCellFollowsThePassTable)
{
    // TL 0, TR 4, BL 2, BR 3 on a 10 x 10 cell; levels 1..4 (4 never drawn). Level 3 is found
    // by passes 1 and 2 and drawn twice on the same place.
    Grid(ds, 2, 2,
         [](int i, int j) {
             return std::array<float, 4>{0, 4, 2, 3}[(j - 1) * 2 + i - 1];
         });
    Auto(4.0f, 0.0f, 4);
    const std::vector<Segment> expected{
        {2.5, 0, 0, 5}, {5, 0, 0, 10}, {7.5, 0, 5, 5}, // pass 1: levels 1, 2, 3
        {5, 5, 7.5, 0},                                // pass 2: level 3 again
        {5, 5, 10, 10},                                // pass 4: level 3 (pass 3 has none)
    };
    const std::vector<Segment> drawn = Segments(picture);
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t k = 0; k < drawn.size(); ++k)
    {
        EXPECT_NEAR(drawn[k].X1, expected[k].X1, 1e-4) << k;
        EXPECT_NEAR(drawn[k].Z1, expected[k].Z1, 1e-4) << k;
        EXPECT_NEAR(drawn[k].X2, expected[k].X2, 1e-4) << k;
        EXPECT_NEAR(drawn[k].Z2, expected[k].Z2, 1e-4) << k;
    }
    // Segments take the picture's own colour.
    for (const auto& call : picture.CallsOf(Kind::Line))
    {
        EXPECT_EQ(call.Painted, picture.ForeColor());
    }
}

TEST_F(ContourTest, TrapeziumColumnsRoundTheirOwnWay)
{
    // Values i: levels 1.5..9.5 cross the cells' middles (X = 10 i - 5). With a factor of 0.5
    // the second row runs from round(1.5) = 2 to round(8.5) = 8, while the painter's cells (and
    // SingleContour) run from 1 to 9.
    Grid(ds, 10, 3, [](int i, int) { return static_cast<float>(i); });
    ds.FattoreTrapezio = 0.5f;
    Auto(10.5f, 0.5f, 10);
    std::set<double> row2;
    for (const Segment& s : Segments(picture))
    {
        if (std::min(s.Z1, s.Z2) >= 10.0)
        {
            row2.insert(s.X1);
        }
    }
    EXPECT_EQ(*row2.begin(), 15.0);
    EXPECT_EQ(*row2.rbegin(), 75.0);

    picture.ClearCalls();
    SeededRandom random(1);
    SingleContour(picture, ds, 1.5f, random);
    bool inRow2 = false;
    for (const Segment& s : Segments(picture))
    {
        inRow2 = inRow2 || std::min(s.Z1, s.Z2) >= 10.0;
    }
    EXPECT_TRUE(inRow2);
}

TEST(ContornoTriangoloTest, CrossingsAndNudges)
{
    RecordingPicture picture(100, 100);
    SeededRandom random(5);
    // Two crossings: a dark-blue line.
    float v1 = 1, v2 = 3, v3 = 5;
    ContornoTriangolo(picture, 0, 10, 0, 0, 0, 10, v1, v2, v3, 2.0f, kNoData, random);
    const auto lines = picture.CallsOf(Kind::Line);
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines)
    {
        EXPECT_EQ(l.Painted, Rgb(0, 0, 128));
    }
    EXPECT_TRUE(picture.CallsOf(Kind::PSet).empty());

    // A crossing that cannot be placed leaves one: a dot.
    picture.ClearCalls();
    v1 = 1, v2 = 3, v3 = 5;
    const float huge = std::numeric_limits<float>::max();
    ContornoTriangolo(picture, -huge, 10, huge, 0, 0, 0, v1, v2, v3, 2.0f, kNoData, random);
    ASSERT_FALSE(picture.CallsOf(Kind::PSet).empty());
    EXPECT_EQ(picture.CallsOf(Kind::PSet)[0].Painted, Rgb(0, 0, 128));

    // A no-data or NaN vertex draws nothing.
    for (const float bad : {kNoData, kNaN})
    {
        picture.ClearCalls();
        v1 = 1, v2 = bad, v3 = 5;
        ContornoTriangolo(picture, 0, 10, 0, 0, 0, 10, v1, v2, v3, 2.0f, kNoData, random);
        EXPECT_TRUE(picture.Calls().empty());
    }

    // Equal values are nudged by at most 2.5 %, the same way from the same generator state,
    // and still draw.
    std::vector<std::vector<double>> drawn;
    for (int run = 0; run < 2; ++run)
    {
        SeededRandom same(42);
        picture.ClearCalls();
        v1 = 2, v2 = 2, v3 = 4;
        ContornoTriangolo(picture, 0, 10, 0, 0, 0, 10, v1, v2, v3, 3.0f, kNoData, same);
        EXPECT_EQ(v1, 2.0f);
        EXPECT_NE(v2, 2.0f);
        EXPECT_LE(std::abs(v2 - 2.0f), 0.05f);
        ASSERT_FALSE(picture.CallsOf(Kind::Line).empty());
        drawn.push_back(picture.CallsOf(Kind::Line)[0].Coordinates);
    }
    EXPECT_EQ(drawn[0], drawn[1]);

    // A 0 becomes 0.001 while values are being nudged apart.
    v1 = 0, v2 = 0, v3 = 1;
    ContornoTriangolo(picture, 0, 10, 0, 0, 0, 10, v1, v2, v3, 0.5f, kNoData, random);
    EXPECT_EQ(v1, 0.001f);
    EXPECT_NE(v2, v1);
}

struct SettingCase
{
    std::string Text;
    std::int16_t Quantity;
    ContourSetting::Kind Kind;
    std::vector<float> Levels;
};

TEST(ContourSettingTest, ReadsAutomaticSettingsAndLists)
{
    using K = ContourSetting::Kind;
    const float l2 = std::log10(2.0f), l5 = std::log10(5.0f), l15 = std::log10(1500.0f);
    const std::vector<SettingCase> cases{
        {"100;200;500:500:2000;", 0, K::List, {2.0f, 2.0f + l2, 2.0f + l5, 3.0f, l15, 3.0f + l2}},
        {"100;200", 0, K::List, {2.0f}},
        {"AUTO;", 0, K::List, {0.0f}},
        {"0;", 4, K::List, {0.0f}},
        {"10;", 3, K::List, {1.0f}},
        {"1:0:5;", 0, K::List, {0.0f}},
        {"1:5;", 0, K::List, {}},
        {"1:5;10;", 0, K::List, {}},
        {"10;", 1, K::List, {10.0f}},
        {"5:-2:1;", 2, K::List, {5.0f, 3.0f, 1.0f}},
        {"", 0, K::List, {}},
        {";;;", 1, K::List, {0.0f, 0.0f, 0.0f}},
        {"10;", 5, K::None, {}},
        {"AUTO", -1, K::None, {}},
    };
    for (const SettingCase& c : cases)
    {
        DataSet ds{0};
        ds.GrandezzaVisualizzata = c.Quantity;
        const ContourSetting s = LeggiTestoContour(ds, c.Text, true);
        EXPECT_EQ(s.Modo, c.Kind) << c.Text;
        ASSERT_EQ(s.Livelli.size(), c.Levels.size()) << c.Text;
        for (std::size_t k = 0; k < c.Levels.size(); ++k)
        {
            EXPECT_NEAR(s.Livelli[k], c.Levels[k], 1e-5) << c.Text << " level " << k;
        }
    }
}

TEST(ContourSettingTest, AutomaticPairsAndLongInput)
{
    DataSet ds{0};
    for (std::int16_t q = 0; q <= 4; ++q)
    {
        ds.LimitiScala(q) = {10.0f + q, 1.0f + q};
        ds.IntervalloValori(q) = {20.0f + q, 2.0f + q};
    }
    for (const auto& [text, q, upper, lower] :
         std::vector<std::tuple<std::string, int, float, float>>{{" auto ", 0, 10.0f, 1.0f},
                                                                 {"Auto", 4, 14.0f, 5.0f},
                                                                 {"AUTOR", 1, 21.0f, 3.0f},
                                                                 {" autor", 3, 23.0f, 5.0f}})
    {
        ds.GrandezzaVisualizzata = static_cast<std::int16_t>(q);
        const ContourSetting s = LeggiTestoContour(ds, text, true);
        EXPECT_EQ(s.Modo, ContourSetting::Kind::Automatic) << text;
        EXPECT_EQ(s.Upper, upper) << text;
        EXPECT_EQ(s.Lower, lower) << text;
    }

    ds.GrandezzaVisualizzata = kQuantityChargeability;
    std::string thousand;
    for (int k = 0; k < 1000; ++k)
    {
        thousand += std::to_string(k) + ";";
    }
    EXPECT_EQ(LeggiTestoContour(ds, thousand, true).Livelli.size(), 1000u);
    // A step too small to move the running level stops at the range's cap.
    EXPECT_EQ(LeggiTestoContour(ds, "1:1e-30:2;", true).Livelli.size(),
              static_cast<std::size_t>(kMaxLivelliIntervallo));
}

} // namespace
} // namespace resivo
