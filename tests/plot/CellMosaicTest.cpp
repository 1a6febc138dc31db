/*
 * Paints single cells and boxed labels on a recording picture and checks the resulting boxes and
 * texts. A cell is given by four corners and a number of subdivisions; its values are interpolated
 * along the top and bottom edges, then down each column, and every box takes its colour from the
 * scale. The index scale lets a test turn a painted colour back into the value behind it. Cells
 * that cannot be computed must leave the picture untouched, while a value without a colour ends
 * the painting part way.
 */
#include "plot/DisegnaCellaSuddivisa.h"
#include "plot/ScriviEtichetta.h"

#include "platform/RecordingPicture.h"
#include "support/IndexScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;
using test::IndexScale;
using test::IndexScaleColour;
using test::IndexScaleValue;

// The square cell of side 2 with corner values 10, 20, 40 and 30.
const CellCorner kTopLeft{0, 0, 10};
// Corners are written as x, z and value and passed clockwise from the top left, with z growing
// downwards.
const CellCorner kTopRight{2, 0, 20};
const CellCorner kBottomRight{2, 2, 40};
const CellCorner kBottomLeft{0, 2, 30};

// Paints one cell on a fresh picture and returns its boxes in painting order. The subdivision
// count is a reference because painting may change it; the default code leaves values as they are,
// without an antilog.
std::vector<RecordingPicture::Call> Paint(const CellCorner& c1, const CellCorner& c2,
                                          const CellCorner& c3, const CellCorner& c4,
                                          std::int16_t& n, const ScalaColori& scale,
                                          std::int16_t code = -1, bool base10 = true)
{
    RecordingPicture picture(40, 40);
    DisegnaCellaSuddivisa(picture, c1, c2, c3, c4, n, 2, 2, scale, base10, code);
    return picture.CallsOf(Kind::Box);
}

TEST(CellMosaicTest, SquareCellIsInterpolatedAlongTheEdgesThenDownEachColumn)
{
    std::int16_t n = 2;
    const auto boxes = Paint(kTopLeft, kTopRight, kBottomRight, kBottomLeft, n, IndexScale());
    // First box: a quarter along the top edge gives 12.5 and along the bottom edge 32.5; a quarter
    // of the way down between them gives 17.5.
    ASSERT_EQ(boxes.size(), 4u);
    struct Expected
    {
        double x;
        double z;
        double value;
    };
    // Row by row from the top, left to right within a row.
    const std::vector<Expected> expected = {
        {0.5, 0.5, 17.5}, {1.5, 0.5, 22.5}, {0.5, 1.5, 27.5}, {1.5, 1.5, 32.5}};
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE(k);
        const auto& c = boxes[k].Coordinates;
        EXPECT_TRUE(boxes[k].Filled);
        // Two subdivisions of a side of 2 make boxes of side 1, half a unit to either side of the
        // centre.
        EXPECT_DOUBLE_EQ(c[0], expected[k].x - 0.5);
        EXPECT_DOUBLE_EQ(c[1], expected[k].z - 0.5);
        EXPECT_DOUBLE_EQ(c[2], expected[k].x + 0.5);
        EXPECT_DOUBLE_EQ(c[3], expected[k].z + 0.5);
        EXPECT_EQ(IndexScaleValue(boxes[k].Painted), expected[k].value);
    }
}

TEST(CellMosaicTest, SubdivisionsBelowThreeBecomeTwoAndAreWrittenBack)
{
    struct Case
    {
        std::int16_t n;
        std::size_t boxes;
        // The count the caller finds afterwards. The number of boxes is its square, so 0, 1 and -3
        // all give 2 * 2 = 4.
        std::int16_t after;
    };
    for (const Case c : {Case{0, 4, 2}, Case{1, 4, 2}, Case{2, 4, 2}, Case{-3, 4, 2}, Case{3, 9, 3},
                         Case{5, 25, 5}})
    {
        SCOPED_TRACE(c.n);
        // A copy, because painting writes the corrected count into its argument and the case
        // itself is constant.
        std::int16_t n = c.n;
        EXPECT_EQ(Paint(kTopLeft, kTopRight, kBottomRight, kBottomLeft, n, IndexScale()).size(),
                  c.boxes);
        EXPECT_EQ(n, c.after);
    }
}

TEST(CellMosaicTest, OnlyTheResistivityAndConductivityCodesAreAntilogged)
{
    struct Case
    {
        std::int16_t code;
        bool base10;
        // Codes 0 and -4 turn the stored 1 into 10, or into e when base10 is false; codes -1 to -3
        // show it unchanged.
        double shown;
    };
    // Every corner holds 1.
    for (const Case c : {Case{0, true, 10}, Case{0, false, std::exp(1.0)}, Case{-4, true, 10},
                         Case{-1, true, 1}, Case{-2, true, 1}, Case{-3, true, 1}})
    {
        SCOPED_TRACE(c.code);
        std::int16_t n = 2;
        // Equal corners make every interpolated value exactly 1, so the colour depends on the
        // antilog alone.
        const CellCorner a{0, 0, 1};
        const CellCorner b{2, 0, 1};
        const CellCorner d{2, 2, 1};
        const CellCorner e{0, 2, 1};
        const auto boxes = Paint(a, b, d, e, n, IndexScale(), c.code, c.base10);
        ASSERT_EQ(boxes.size(), 4u);
        for (const auto& box : boxes)
        {
            EXPECT_EQ(box.Painted, IndexScaleColour(c.shown));
        }
    }
}

TEST(CellMosaicTest, ACellThatCannotBeInterpolatedStaysUnpainted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        CellCorner c1;
        CellCorner c2;
        CellCorner c3;
        CellCorner c4;
    };
    // Equal x along an edge or equal z between the edges would make an interpolation divide by
    // zero. A NaN or infinite corner would spread into the boxes computed from it.
    const std::vector<Case> cases = {
        {"equal x on the top edge", {0, 0, 10}, {0, 0, 20}, kBottomRight, kBottomLeft},
        {"equal x on the bottom edge", kTopLeft, kTopRight, {0, 2, 40}, {0, 2, 30}},
        {"top and bottom at one z", kTopLeft, kTopRight, {2, 0, 40}, {0, 0, 30}},
        {"a NaN value", kTopLeft, kTopRight, {2, 2, nan}, kBottomLeft},
        {"an infinite value", {0, 0, inf}, kTopRight, kBottomRight, kBottomLeft},
        {"an infinite position", kTopLeft, {inf, 0, 20}, kBottomRight, kBottomLeft},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::int16_t n = 2;
        // Not a single box may appear: the cell is left out as a whole, not painted up to the
        // first bad value.
        EXPECT_TRUE(Paint(c.c1, c.c2, c.c3, c.c4, n, IndexScale()).empty());
    }
}

TEST(CellMosaicTest, AValueWithoutAColourStopsThePaintingAtThatBox)
{
    // Logarithmic on 0..1: log(1 - 0) is a zero divisor, so values inside 0..1 have no
    // colour while values below 0 take the first colour.
    ScalaColori scale = IndexScale();
    // Narrows the scale so that the cell's values fall on both sides of its lower limit 0.
    scale.Setcolmax(1);
    scale.SetLogScaleR(true);
    std::int16_t n = 2;
    // Column values run from -1 at the top to 0.5 at the bottom: the upper row reads
    // -0.625, the lower 0.125.
    const auto boxes = Paint({0, 0, -1}, {2, 0, -1}, {2, 2, 0.5f}, {0, 2, 0.5f}, n, scale, -1);
    // The upper row is painted in the first colour; the third box, worth 0.125, has none, so the
    // count stops at two.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Painted, 1);
    // A top edge at 0 shows that the second box still belongs to the upper row.
    EXPECT_EQ(boxes[1].Coordinates[1], 0.0);
}

TEST(BoxedLabelTest, TheWhiteBoxCoversExactlyTheMeasuredTextCentredOnThePoint)
{
    struct Case
    {
        // Of the values tried only 1 asks for the box; -1 does not count as true.
        std::int16_t flag;
        bool box;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{-1, false}})
    {
        SCOPED_TRACE(c.flag);
        // One unit per pixel with y upwards, so measured heights are negative.
        RecordingPicture picture(200, 100, 7, 13);
        picture.SetForeColor(Rgb(0, 0, 128));
        // The top edge is 100 and the height -100, so y falls from 100 to 0 down the 100 pixels.
        picture.SetScale(0, 100, 200, -100);
        ScriviEtichetta(picture, "Rho", 50, 40, c.flag);

        const auto prints = picture.CallsOf(Kind::Print);
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].Text, "Rho");
        EXPECT_EQ(prints[0].Painted, Rgb(0, 0, 128));
        // The text's top-left corner: half its width left, half its height up.
        EXPECT_EQ(prints[0].Coordinates, (std::vector<double>{50 - 10.5, 40 + 6.5}));

        const auto boxes = picture.CallsOf(Kind::Box);
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box)
        {
            EXPECT_EQ(picture.Calls().front().Kind, Kind::Box) << "the box goes under the text";
            EXPECT_TRUE(boxes[0].Filled);
            EXPECT_EQ(boxes[0].Painted, Rgb(255, 255, 255));
            // "Rho" measures 21 by 13, so the box runs from (39.5, 46.5) to (60.5, 33.5), starting
            // at the same corner as the text.
            EXPECT_EQ(boxes[0].Coordinates,
                      (std::vector<double>{50 - 10.5, 40 + 6.5, 50 + 10.5, 40 - 6.5}));
        }
    }
}

} // namespace
} // namespace resivo
