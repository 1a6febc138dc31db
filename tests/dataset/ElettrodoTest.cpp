/*
 * Checks that depth is the ground elevation minus the electrode's own, recomputed after either
 * setter and negative above ground; setting X or a flag leaves it unchanged.
 */
#include "dataset/Elettrodo.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(ElettrodoTest, DepthFollowsElevationAndGround)
{
    elettrodo e;
    EXPECT_EQ(e.Depth(), 0.0);
    EXPECT_FALSE(e.Remote() || e.Skip() || e.TxOnly() || e.RxOnly());
    e.SetZ(5);
    e.SetZground(10);
    EXPECT_EQ(e.Depth(), 5.0);
    e.SetZground(12);
    EXPECT_EQ(e.Depth(), 7.0);
    e.SetZ(15);
    EXPECT_EQ(e.Depth(), -3.0);
    e.SetX(3);
    e.SetTxOnly(true);
    EXPECT_EQ(e.X(), 3.0);
    EXPECT_TRUE(e.TxOnly());
    EXPECT_EQ(e.Depth(), -3.0);
}

} // namespace
} // namespace resivo
