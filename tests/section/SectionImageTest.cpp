/*
 * Draws sections into a recording picture and checks the recorded calls, the painted pixels and
 * the node positions that drawing leaves in the data set's grid. A test places electrodes, sizes
 * the grid, overrides single limits or values and then draws; the overrides come last because the
 * helpers fill the same data set. The colours come from an index scale, so a painted colour tells
 * which value lies behind it. A second fixture builds on the first and gives each node its own
 * value, which tells the plot modes apart.
 */
#include "section/DisegnaImmagineSezione.h"

#include "platform/RecordingPicture.h"
#include "section/SectionTestSupport.h"
#include "support/IndexScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;
using test::IndexScaleColour;
using test::kUnplacedNode;

constexpr Colour kWhite = 0xFFFFFF;
constexpr float kNoData = -9999.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The members are public because the case table in CellsThatCannotBePlacedAreSkippedAlone holds
// lambdas that receive the fixture and read its nodes, data set and picture. Protected access
// would shut them out, as they see the base class and not the test itself.
class SectionImageTest : public ::testing::Test
{
public:
    SectionImageTest()
    {
        // Chargeability is painted from plane -1 as it stands, with no logarithm to undo, so a
        // test can write the number it expects to see straight into that plane.
        ds.GrandezzaVisualizzata = kQuantityChargeability;
        ds.ValoreMancante = kNoData;
        // Sixty metres on 300 pixels and forty on 200 give 5 pixels per metre both ways. The
        // negative height makes z grow upwards, from -35 at the bottom edge to 5 at the top.
        picture.SetScale(-5, 5, 60, -40);
    }

    void Draw() { test::DrawSection(picture, ds, scales, drawing); }

    float NodeX(int i, int j) const { return ds.GrigliaSezione(1, i, j); }
    float NodeZ(int i, int j) const { return ds.GrigliaSezione(2, i, j); }
    // Gives a reference, so tests write through it. Row 0 of plane -1 is reached this way too; it
    // holds the bottom row of a column, not a node value.
    float& Value(int plane, int i, int j) { return ds.GrigliaSezione(plane, i, j); }

    /// The boxes of the cells, without the one that clears the picture.
    std::vector<RecordingPicture::Call> CellBoxes() const
    {
        std::vector<RecordingPicture::Call> boxes = picture.CallsOf(Kind::Box);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // noted here and the check below keeps the erase off an empty vector.
        EXPECT_FALSE(boxes.empty()) << "the picture is cleared first";
        if (!boxes.empty())
        {
            boxes.erase(boxes.begin());
        }
        return boxes;
    }

    /// The boxes whose centre lies strictly inside x1..x2 and z1..z2 (in any order).
    std::vector<RecordingPicture::Call> BoxesIn(double x1, double x2, double z1, double z2) const
    {
        std::vector<RecordingPicture::Call> inside;
        for (const auto& box : CellBoxes())
        {
            // Testing the centre and not the corners gives a box to a single region even when it
            // touches the region's edge, so neighbouring cells never share a box.
            const double x = (box.Coordinates[0] + box.Coordinates[2]) / 2;
            const double z = (box.Coordinates[1] + box.Coordinates[3]) / 2;
            if (x > std::min(x1, x2) && x < std::max(x1, x2) && z > std::min(z1, z2) &&
                z < std::max(z1, z2))
            {
                inside.push_back(box);
            }
        }
        return inside;
    }

    DataSet ds{0};
    RecordingPicture picture{300, 200};
    // Six scales, numbered 0 to 5. One case further down selects number 6 to ask for a scale that
    // is not there.
    std::vector<ScalaColori> scales = std::vector<ScalaColori>(6, test::IndexScale());
    test::SectionDrawing drawing;
};

TEST_F(SectionImageTest, ClearsToWhiteThenPaintsEveryCellAndRefreshes)
{
    test::PlaceElectrodes(ds, 3, 10, 0, -10, 1);
    test::MakeGrid(ds, 3, 3, 20);
    picture.Box(40, -20, 50, -30, Rgb(1, 2, 3), true);
    // Forgets the call but not the pixels. The first call recorded from here on therefore belongs
    // to the draw, and white at (45, -25), inside the old box but off the grid, shows that the old
    // picture was painted over.
    picture.ClearCalls();
    Draw();

    const auto& calls = picture.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().Kind, Kind::Box);
    EXPECT_EQ(calls.front().Painted, kWhite);
    // The clearing box spans the whole scale: -5 + 60 = 55 across and 5 - 40 = -35 down.
    EXPECT_EQ(calls.front().Coordinates, (std::vector<double>{-5, 5, 55, -35}));
    EXPECT_EQ(calls.back().Kind, Kind::Refresh);
    EXPECT_EQ(picture.Point(45, -25), kWhite);
    // Four cells of 2 x 2 boxes in the value's colour.
    const auto boxes = CellBoxes();
    EXPECT_EQ(boxes.size(), 16u);
    for (const auto& box : boxes)
    {
        EXPECT_EQ(box.Painted, IndexScaleColour(20));
    }
    EXPECT_EQ(drawing.SuddivisioniCorrenti, 2);
}

// The expected steps are a plain step of 10, 10 or 5 m plus a drift of 40 / n² for n columns: 10 +
// 40/25 = 11.6, 10 + 40/16 = 12.5 and 5 + 40/64 = 5.625. The drift adds up along the line, so the
// last nodes are the furthest from their plain positions.
TEST_F(SectionImageTest, ColumnsFollowTheElectrodesWithTheDrift)
{
    struct Case
    {
        int columns;
        std::int16_t gridFrame;
        double nodeStep;
    };
    // Electrodes at 0..40 every 10 m, the model's column count equal to the grid's.
    for (const Case c : {Case{5, 1, 11.6}, Case{4, 0, 12.5}, Case{8, 0, 5.625}})
    {
        SCOPED_TRACE(c.columns);
        test::PlaceElectrodes(ds, 5, 10, 0, -10, 1);
        test::MakeGrid(ds, c.columns, 3, 20);
        drawing.GridFrame = c.gridFrame;
        Draw();
        for (int i = 1; i <= c.columns; ++i)
        {
            for (int j = 1; j <= 3; ++j)
            {
                EXPECT_NEAR(NodeX(i, j), c.nodeStep * (i - 1), 1e-4) << "node " << i << ", " << j;
            }
        }
    }
}

TEST_F(SectionImageTest, RowsRunFromTheWaterSurfaceAndTheTerrainToTheBase)
{
    struct Case
    {
        const char* what;
        float zTerreno;
        float zB;
        int rows;
        std::int16_t nodoTopografia;
        float highest;
        std::vector<float> z;
    };
    // In the first case ten ground steps share 20 m, 2 m each. In the second the topography row is
    // 3, so two water steps of 5 m lead from level 0 down to the terrain at -10, and the four
    // remaining steps share the 20 m to the base.
    const std::vector<Case> cases = {
        {"ground", 100, 80, 11, 1, 100, {100, 98, 96, 94, 92, 90, 88, 86, 84, 82, 80}},
        {"water and ground", -10, -30, 7, 3, 0, {0, -5, -10, -15, -20, -25, -30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::PlaceElectrodes(ds, 3, 10, c.zTerreno, c.zB, c.nodoTopografia);
        // The level of the water surface, where row 1 starts when the topography row lies further
        // down.
        ds.LimitiDati(10) = c.highest;
        test::MakeGrid(ds, 3, c.rows, 20);
        picture.ClearCalls();
        Draw();
        for (int j = 1; j <= c.rows; ++j)
        {
            for (int i = 1; i <= 3; ++i)
            {
                EXPECT_FLOAT_EQ(NodeZ(i, j), c.z[j - 1]) << "node " << i << ", " << j;
            }
        }
        // Three node columns bound two columns of cells, so 11 rows give 4 * 2 * 10 = 80 boxes.
        // The first case lies far above the picture's top edge and its boxes are recorded all the
        // same.
        EXPECT_EQ(CellBoxes().size(), 4u * 2 * (c.rows - 1));
    }
}

TEST_F(SectionImageTest, TrapeziumTrimsTheLowerGroundRowsAtBothEnds)
{
    struct Case
    {
        float factor;
        std::vector<int> trim;
    };
    // The trims equal the factor times (row - 1), rounded half to even: row 2 gives 0.5 and trims
    // 0, row 4 gives 1.5 and trims 2, row 6 gives 2.5 and trims 2 again. Plain rounding up of
    // halves would break rows 2, 6 and 10.
    const std::vector<Case> cases = {
        {0.5f, {0, 0, 1, 2, 2, 2, 3, 4, 4, 4}},
        {0.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.factor);
        // 20 cells of 10 m a row, rows 2 m high down to -20; no model column count, so no
        // drift.
        test::PlaceElectrodes(ds, 21, 10, 0, -20, 1);
        test::MakeGrid(ds, 21, 11, 20);
        ds.LimitiDati(2) = 0;
        ds.FattoreTrapezio = c.factor;
        picture.ClearCalls();
        Draw();
        for (int j = 1; j <= 10; ++j)
        {
            const int t = c.trim[j - 1];
            const double top = -2.0 * (j - 1);
            // The trim counts at both ends: row 4 keeps 20 - 2 * 2 = 16 cells, which makes 64
            // boxes.
            EXPECT_EQ(BoxesIn(-1, 201, top, top - 2).size(), 4u * (20 - 2 * t)) << "row " << j;
            EXPECT_EQ(BoxesIn(10.0 * t, 10.0 * t + 10, top, top - 2).size(), 4u) << "row " << j;
            // The cell just outside the trimmed edge must be empty. With no trim this range lies
            // left of the first node, so the check holds there too.
            EXPECT_EQ(BoxesIn(10.0 * t - 10, 10.0 * t, top, top - 2).size(), 0u) << "row " << j;
        }
    }
}

// A ground row height is the 20 m from terrain to base divided by the bottom row less the
// topography row. Two columns per spacing give 20 / (5 - 2), 20 / (6 - 2) and 20 / (3 - 2); one
// column per spacing gives 20 / (4 - 2) and 20 / (3 - 2). Node column 2 belongs to both columns
// and keeps the height set by the second.
TEST_F(SectionImageTest, APositiveBottomRowSetsTheRowHeightAtEachEdge)
{
    struct Case
    {
        std::int16_t gridFrame;
        // Ground row height at node columns 1 to 3.
        std::vector<double> h;
    };
    // Bottom rows 5, 7 and 4 under node columns 1 to 3, topography row 2. Two columns per
    // spacing: column 1 (odd) takes 5 on its left edge; column 2 (even) takes 7 - 2 + 1 on
    // its left edge and 4 - 2 + 1 on its right. One column per spacing: the smaller of its
    // two, less 2, plus 1.
    for (const Case& c : {Case{0, {-20.0 / 3, -5, -20}}, Case{1, {-10, -20, -20}}})
    {
        SCOPED_TRACE(c.gridFrame);
        test::PlaceElectrodes(ds, 3, 10, -4, -24, 2);
        ds.LimitiDati(10) = 0;
        test::MakeGrid(ds, 3, 7, 20);
        ds.LimitiDati(2) = 0;
        Value(-1, 1, 0) = 5;
        Value(-1, 2, 0) = 7;
        Value(-1, 3, 0) = 4;
        drawing.GridFrame = c.gridFrame;
        Draw();
        for (int i = 1; i <= 3; ++i)
        {
            EXPECT_FLOAT_EQ(NodeZ(i, 1), 0) << "water surface at node " << i;
            for (int j = 2; j <= 7; ++j)
            {
                // The rows go on at the same height past the bottom row: with a height of 20 m,
                // row 7 lands at -104, well below the base at -24.
                EXPECT_NEAR(NodeZ(i, j), -4 + c.h[i - 1] * (j - 2), 1e-4)
                    << "node " << i << ", " << j;
            }
        }
    }
}

// Three electrodes 10 m apart over 2 m of water rows (rows 1 and 2) and ground rows 3 and 4
// down to -30; node (i, j) holds 10 + 4 j + i, so every node has its own colour.
class PlotModeTest : public SectionImageTest
{
protected:
    PlotModeTest()
    {
        test::PlaceElectrodes(ds, 3, 10, -10, -30, 3);
        ds.LimitiDati(10) = 0;
        test::MakeGrid(ds, 3, 5, 0);
        // Without a column count there is no drift, and CellBoxesOf relies on columns exactly 10 m
        // wide.
        ds.LimitiDati(2) = 0;
        for (int i = 1; i <= 3; ++i)
        {
            for (int j = 1; j <= 5; ++j)
            {
                // Values run from 15 at node (1, 1) to 33 at node (3, 5). Rows differ by 4 and a
                // row spans only 3 columns, so no value comes twice.
                Value(-1, i, j) = 10.0f + 4 * j + i;
            }
        }
        drawing.SuddivisioniCella = 5;
    }

    /// The boxes of cell (j, i): columns 10 m wide, water rows 5 m and ground rows 10 m high.
    std::vector<RecordingPicture::Call> CellBoxesOf(int j, int i) const
    {
        const double top = j <= 2 ? -5.0 * (j - 1) : -10.0 - 10.0 * (j - 3);
        const double height = j <= 2 ? 5 : 10;
        return BoxesIn(10.0 * (i - 1), 10.0 * i, top, top - height);
    }
};

TEST_F(PlotModeTest, CoarseModeColoursGroundCellsByTheirTopLeftNodeAndWaterAlongTheRow)
{
    drawing.ModoPlot = kModoPlotCoarse;
    Draw();
    for (int j = 1; j <= 4; ++j)
    {
        for (int i = 1; i <= 2; ++i)
        {
            SCOPED_TRACE(testing::Message() << "cell " << j << ", " << i);
            // A cell's boxes are recorded upper row first and from left to right, so 0 and 2 form
            // its left half, 1 and 3 its right half.
            const auto boxes = CellBoxesOf(j, i);
            ASSERT_EQ(boxes.size(), 4u) << "2 x 2 boxes whatever the setting";
            if (j >= 3)
            {
                for (const auto& box : boxes)
                {
                    EXPECT_EQ(box.Painted, IndexScaleColour(10.0 + 4 * j + i));
                }
            }
            else
            {
                // Upper and lower boxes alike; left and right apart.
                EXPECT_EQ(boxes[0].Painted, boxes[2].Painted);
                EXPECT_EQ(boxes[1].Painted, boxes[3].Painted);
                EXPECT_NE(boxes[0].Painted, boxes[1].Painted);
            }
        }
    }
    // The reported setting stays 5 although coarse mode has painted 2 x 2 boxes.
    EXPECT_EQ(drawing.SuddivisioniCorrenti, 5);
}

TEST_F(PlotModeTest, FixedWaterModePaintsTheWaterInTheMedianAndTheGroundAsFineMode)
{
    Draw();
    const auto fine = CellBoxes();
    picture.ClearCalls();
    drawing.ModoPlot = kModoPlotFixedWater;
    Draw();
    const auto fixed = CellBoxes();
    // Fatal, because the loop below uses the same index in both vectors.
    ASSERT_EQ(fixed.size(), fine.size());
    // Water values 15, 16, 17, 19, 20, 21: the median is 18.
    const std::size_t waterBoxes = 2 * 2 * 25;
    // The two water rows are recorded first, 100 boxes in all. Row 3 is the terrain and stays out
    // of the median; its 23, 24 and 25 would move it from 18 to 20.
    for (std::size_t k = 0; k < fixed.size(); ++k)
    {
        if (k < waterBoxes)
        {
            ASSERT_EQ(fixed[k].Painted, IndexScaleColour(18)) << k;
        }
        else
        {
            ASSERT_EQ(fixed[k].Painted, fine[k].Painted) << k;
            ASSERT_EQ(fixed[k].Coordinates, fine[k].Coordinates) << k;
        }
    }
}

TEST_F(PlotModeTest, ACornerWithoutDataLeavesItsCellsWhiteWithTheirNodesPlaced)
{
    Value(-1, 2, 4) = kNoData;
    Draw();
    for (int j = 1; j <= 4; ++j)
    {
        for (int i = 1; i <= 2; ++i)
        {
            // Node (2, 4) is a corner of both cells in row 3 and both in row 4, so the whole
            // ground goes white while the water keeps its 25 boxes a cell.
            const bool touches = j >= 3;
            EXPECT_EQ(CellBoxesOf(j, i).size(), touches ? 0u : 25u) << "cell " << j << ", " << i;
        }
    }
    EXPECT_EQ(picture.Point(5, -20), kWhite);
    // A node is placed whatever its value, so a gap in the data does not leave a gap in the
    // geometry.
    EXPECT_FLOAT_EQ(NodeX(2, 4), 10);
    EXPECT_FLOAT_EQ(NodeZ(2, 4), -20);
}

TEST_F(SectionImageTest, QuantitiesThreeAndFourShareTheirPlaneButOnlyConductivityIsAntilogged)
{
    struct Case
    {
        std::int16_t quantity;
        double shown;
    };
    // Plane -3 holds 1 and plane 0 holds 2 everywhere.
    for (const Case c : {Case{kQuantityParameter, 1}, Case{kQuantityConductivity, 10},
                         Case{kQuantityResistivity, 100}})
    {
        SCOPED_TRACE(c.quantity);
        test::PlaceElectrodes(ds, 3, 10, 0, -10, 1);
        test::MakeGrid(ds, 3, 3, 1);
        for (int i = 1; i <= 3; ++i)
        {
            for (int j = 1; j <= 3; ++j)
            {
                Value(0, i, j) = 2;
            }
        }
        ds.GrandezzaVisualizzata = c.quantity;
        // The value 100 needs a scale longer than 64 colours. The length is set in each round
        // because the scales outlive the loop.
        scales[0].Setcolmax(c.shown == 100 ? 256 : 64);
        picture.ClearCalls();
        Draw();
        const auto boxes = CellBoxes();
        ASSERT_EQ(boxes.size(), 16u);
        const std::int32_t expected = c.shown == 100 ? 100 : IndexScaleColour(c.shown);
        for (const auto& box : boxes)
        {
            EXPECT_EQ(box.Painted, expected);
        }
    }
}

TEST_F(SectionImageTest, CellsThatCannotBePlacedAreSkippedAlone)
{
    struct Case
    {
        const char* what;
        std::function<void(DataSet&)> change;
        // Painted cells of the 4 x 2 grid, as boxes of 2 x 2.
        std::size_t cells;
        std::function<void(const SectionImageTest&)> check;
    };
    auto unplacedColumn = [](int column)
    {
        // The column is captured by copy, as the returned lambda is called long after the outer
        // one has ended.
        return [column](const SectionImageTest& t)
        {
            // The case with a single row has fewer than three rows to read.
            for (int j = 1; j <= std::min<int>(3, t.ds.GrigliaSezione.Upper(2)); ++j)
            {
                EXPECT_EQ(t.NodeX(column, j), kUnplacedNode) << "node " << column << ", " << j;
                EXPECT_EQ(t.NodeZ(column, j), kUnplacedNode) << "node " << column << ", " << j;
            }
        };
    };
    // Each count is the 8 cells of the grid less those that touch the fault. A bad position at
    // electrode 3 costs the two cell columns beside it, leaving 4, while a bad value at the corner
    // node (5, 3) costs one cell. With 9 rows claimed the row height becomes 10 / 8 = 1.25 m, so
    // row 3 stands at -2.5, and just the three existing rows are used.
    const std::vector<Case> cases = {
        {"no model column count: no drift", [](DataSet& d) { d.LimitiDati(2) = 0; }, 8,
         [](const SectionImageTest& t)
         {
             for (int i = 1; i <= 5; ++i)
             {
                 EXPECT_EQ(t.NodeX(i, 1), 10.0f * (i - 1));
             }
         }},
        {"topography row 0 counts as 1", [](DataSet& d) { d.Elettrodi(1).NodoTopografia = 0; }, 8,
         [](const SectionImageTest& t)
         {
             EXPECT_EQ(t.NodeZ(1, 1), 0.0f);
             EXPECT_EQ(t.NodeZ(1, 3), -10.0f);
         }},
        {"topography row beyond the grid: water to the last row",
         [](DataSet& d)
         {
             // Rows from the surface at 0 to the terrain at -49 are 49 steps of 1 m. The grid ends
             // at row 3, hence -2.
             d.Elettrodi(1).NodoTopografia = 50;
             for (int e = 1; e <= 5; ++e)
             {
                 d.Elettrodi(e).ZTerreno = -49;
             }
         },
         8,
         [](const SectionImageTest& t)
         {
             EXPECT_EQ(t.NodeZ(1, 1), 0.0f);
             EXPECT_EQ(t.NodeZ(1, 3), -2.0f);
         }},
        {"empty tag", [](DataSet& d) { d.PicBlockTag.clear(); }, 0, unplacedColumn(1)},
        {"garbled tag", [](DataSet& d) { d.PicBlockTag = "a;b;c"; }, 0, unplacedColumn(3)},
        {"last electrode beyond the array",
         [](DataSet& d)
         {
             // The tag names electrode 9 but there are five, so nodes 6 to 8 have no position and
             // the four cell columns before them are painted.
             d.PicBlockTag = "1 9 1 9";
             test::MakeGrid(d, 8, 3, 20);
         },
         8, unplacedColumn(6)},
        {"zero row span",
         [](DataSet& d)
         {
             // Bottom row 1 under column 4, the topography row.
             d.GrigliaSezione(-1, 4, 0) = 1;
             // Both edges of the last column now give 1 - 1 + 1 = 1, the topography row itself. No
             // rows are left to share the depth, so its two cells are skipped.
             d.GrigliaSezione(-1, 5, 0) = 1;
         },
         6, [](const SectionImageTest& t) { EXPECT_EQ(t.picture.Point(35, -2.5), kWhite); }},
        {"position not finite", [](DataSet& d) { d.Elettrodi(3).Progressiva = kNaN; }, 4,
         unplacedColumn(3)},
        {"value not finite", [](DataSet& d) { d.GrigliaSezione(-1, 5, 3) = kNaN; }, 7,
         [](const SectionImageTest& t) { EXPECT_EQ(t.NodeX(5, 3), 40.0f); }},
        {"one row", [](DataSet& d) { test::MakeGrid(d, 5, 1, 20); }, 0, unplacedColumn(1)},
        {"one column", [](DataSet& d) { test::MakeGrid(d, 1, 3, 20); }, 0, unplacedColumn(1)},
        {"grid array smaller than its counts", [](DataSet& d) { d.NumRighe = 9; }, 8,
         [](const SectionImageTest& t) { EXPECT_FLOAT_EQ(t.NodeZ(1, 3), -2.5f); }},
        {"no such colour scale", [](DataSet& d) { d.ScalaAttiva = 6; }, 0,
         [](const SectionImageTest& t) { EXPECT_EQ(t.NodeX(5, 3), 40.0f); }},
        {"no such quantity", [](DataSet& d) { d.GrandezzaVisualizzata = 5; }, 0, unplacedColumn(2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Electrodes 0..40 m, one column per spacing with no drift, rows 5 m high.
        ds = DataSet(0);
        ds.GrandezzaVisualizzata = kQuantityChargeability;
        ds.ValoreMancante = kNoData;
        test::PlaceElectrodes(ds, 5, 10, 0, -10, 1);
        test::MakeGrid(ds, 5, 3, 20);
        ds.LimitiDati(2) = 0;
        // Applied after the defaults, so that a case overrides just what it names. The data set is
        // built anew in each round, which keeps one case's damage out of the next.
        c.change(ds);
        picture.ClearCalls();
        Draw();
        EXPECT_EQ(CellBoxes().size(), 4 * c.cells);
        c.check(*this);
    }
}

} // namespace
} // namespace resivo
