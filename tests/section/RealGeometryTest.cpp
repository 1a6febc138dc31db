/*
 * Draws the section of the Rb2 sample line on a recording picture and checks, from the node
 * distances in ds.GrigliaSezione afterwards, where the grid stands when the model has two columns
 * per electrode spacing.
 */
#include "section/DisegnaImmagineSezione.h"

#include "platform/RecordingPicture.h"
#include "section/SectionTestSupport.h"
#include "support/IndexScale.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <vector>

namespace resivo
{
namespace
{

TEST(RealGeometryTest, TwoColumnsPerSpacingOnTheRb2Line)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    test::LoadRb2Section(ds);
    ASSERT_EQ(ds.PicBlockTag, "1 72 1 72");
    EXPECT_EQ(ds.LimitiDati(2), 142.0f);
    test::SectionDrawing drawing;
    drawing.GridFrame = test::GridFrameFlag(ds);
    EXPECT_EQ(drawing.GridFrame, 0) << "142 columns over 72 electrodes";

    RecordingPicture picture(400, 100);
    picture.SetScale(-5, 5, 225, -30);
    const std::vector<ScalaColori> scales(6, test::IndexScale());
    test::DrawSection(picture, ds, scales, drawing);

    // Column width 213 / 142 = 1.5, half a spacing: node i stands at 1.5 (i - 1) plus the
    // drift 1.5 (i - 1) / 142.
    for (int i = 1; i <= test::kRb2Columns; ++i)
    {
        ASSERT_NEAR(ds.GrigliaSezione(1, i, 1), 1.5 * (i - 1) * 143 / 142, 1e-4) << i;
        // Equal distances in the top and bottom rows mean that the columns stand upright.
        ASSERT_EQ(ds.GrigliaSezione(1, i, test::kRb2Rows), ds.GrigliaSezione(1, i, 1)) << i;
    }
    // The drift is largest at the last node: 1.5 x 141 = 211.5 becomes 211.5 x 143 / 142 = 212.99,
    // almost one column width further.
    EXPECT_NEAR(ds.GrigliaSezione(1, test::kRb2Columns, 1), 212.99, 0.005);
}

} // namespace
} // namespace resivo
