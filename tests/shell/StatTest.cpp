/*
 * Checks the mean and population deviation that Stat takes over an index range, and its refusals
 * without data or past the array's end.
 */
#include "shell/Stat.h"

#include "common/Error.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace resivo
{
namespace
{

TEST(StatTest, MeanAndPopulationDeviation)
{
    Array1<float> values(0, 9);
    // Indices 0 and 9 lie outside the range 1 to 8. The eight inside sum to 40, and their squared
    // deviations from 5 to 32, so the deviation is sqrt(32 / 8) = 2.
    const float data[] = {99, 2, 4, 4, 4, 5, 5, 7, 9, -99};
    for (int i = 0; i <= 9; ++i)
    {
        values(i) = data[i];
    }
    Stat stat;
    std::int32_t k1 = 8;
    std::int32_t k2 = 1;
    stat.SetData(values, k1, k2);
    EXPECT_EQ(k1, 1);
    EXPECT_EQ(k2, 8);
    EXPECT_DOUBLE_EQ(stat.Mean(), 5.0);
    EXPECT_DOUBLE_EQ(stat.sdev(), 2.0);
}

TEST(StatTest, IntegerDataAndEdgeCases)
{
    Array1<std::int16_t> same(1, 3);
    same.Fill(7);
    Stat stat;
    EXPECT_THROW(stat.sdev(), RuntimeError); // no data yet: count 0
    std::int32_t k1 = 1;
    std::int32_t k2 = 3;
    stat.SetData(same, k1, k2);
    EXPECT_DOUBLE_EQ(stat.Mean(), 7.0);
    EXPECT_EQ(stat.sdev(), 0.0);

    // Three times 0.1: the sums round the variance to about -1.7e-18, which gives 0.
    Array1<double> tenths(1, 3);
    tenths.Fill(0.1);
    stat.SetData(tenths, k1, k2);
    EXPECT_EQ(stat.sdev(), 0.0);

    k2 = 4;
    EXPECT_THROW(stat.SetData(same, k1, k2), RuntimeError);
}

} // namespace
} // namespace resivo
