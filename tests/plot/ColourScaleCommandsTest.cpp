/*
 * Fills a colour table with values that encode their own scale and entry, then checks that
 * InizializzaColori gives each scale its index, 256 colours and its own table row.
 */
#include "plot/ColourScaleCommands.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(InizializzaColoriTest, EachScaleTakesItsRowOfTheTables)
{
    TabellaColori tabella;
    for (int s = 0; s < TabellaColori::kScales; ++s)
    {
        for (int i = 0; i < TabellaColori::kEntries; ++i)
        {
            // Scale 2, entry 5 becomes 2005, so a mixed-up row or entry shows.
            tabella.At(s, i) = s * 1000 + i;
        }
    }
    ScaleColoriArray scales;
    InizializzaColori(scales, tabella);
    for (int s = 0; s < TabellaColori::kScales; ++s)
    {
        SCOPED_TRACE(s);
        const ScalaColori& scale = scales[static_cast<std::size_t>(s)];
        EXPECT_EQ(scale.Index(), s);
        EXPECT_EQ(scale.TotalColours(), 256);
        EXPECT_EQ(scale.Colour(1), s * 1000 + 1);
        EXPECT_EQ(scale.Colour(256), s * 1000 + 256);
    }
}

} // namespace
} // namespace resivo
