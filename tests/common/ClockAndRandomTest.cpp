#include "common/Clock.h"
#include "common/UniformRandom.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(ClockTest, StampsArePaddedAndLocaleFree)
{
    const FixedClock clock({2024, 3, 7, 9, 5, 1});
    EXPECT_EQ(ShortDateText(clock.Now()), "07/03/2024");
    EXPECT_EQ(TimeOfDayText(clock.Now()), "09:05:01");
    const LocalDateTime evening{1999, 12, 31, 23, 59, 58};
    EXPECT_EQ(ShortDateText(evening), "31/12/1999");
    EXPECT_EQ(TimeOfDayText(evening), "23:59:58");
}

TEST(ClockTest, SystemClockGivesAPlausibleMoment)
{
    const LocalDateTime now = SystemClock().Now();
    EXPECT_GE(now.Year, 2020);
    EXPECT_GE(now.Month, 1);
    EXPECT_LE(now.Month, 12);
    EXPECT_EQ(ShortDateText(now).size(), 10u);
    EXPECT_EQ(TimeOfDayText(now).size(), 8u);
}

TEST(UniformRandomTest, SameSeedSameFractionsAllInTheUnitInterval)
{
    SeededRandom a(42);
    SeededRandom b(42);
    SeededRandom c(43);
    bool anyDiffers = false;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = a.NextFraction();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        EXPECT_EQ(x, b.NextFraction());
        anyDiffers = anyDiffers || x != c.NextFraction();
    }
    EXPECT_TRUE(anyDiffers);
}

TEST(UniformRandomTest, FractionsFollowTheStandardEngine)
{
    // Reference files depend on the sequence: the 10000th draw of the engine from seed 5489
    // is fixed by the C++ standard, so the fraction is the same on every platform.
    SeededRandom random(5489);
    for (int i = 1; i < 10000; ++i)
    {
        (void)random.NextFraction();
    }
    EXPECT_EQ(random.NextFraction(), static_cast<double>(9981545732273789042ull >> 11) * 0x1.0p-53);
}

} // namespace
} // namespace resivo
