/*
 * Pins down the exact values of date texts, day counts and random fractions. A day count becomes a
 * LocalDateTime, which gives the date and time texts and, where the count is exact, converts back
 * to the same number. The random tests use fixed seeds, so the number of draws made decides each
 * result.
 */
#include "common/Clock.h"
#include "common/UniformRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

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

TEST(ClockTest, DaysFrom1899BothWays)
{
    struct Case
    {
        double days;
        const char* date;
        const char* time;
        // False where another value stands for the same second.
        bool inverse = true;
    };
    // The date comes from the number cut towards zero and the time from the size of its fraction:
    // -1.25 is one day back at a quarter of a day, 06:00. So -0.5 and 0.5 mean the same moment,
    // and only one can come back. 44361.99999999 is under a millisecond before midnight and rounds
    // into the next day.
    const std::vector<Case> cases = {
        {0.0, "30/12/1899", "00:00:00"},
        {2.5, "01/01/1900", "12:00:00"},
        {-1.25, "29/12/1899", "06:00:00"},
        {-0.5, "30/12/1899", "12:00:00", false},
        {44361.0 + 36002.0 / 86400.0, "14/06/2021", "10:00:02"},
        {40771.38371527778, "16/08/2011", "09:12:33", false},
        {60.0, "28/02/1900", "00:00:00"},
        {61.0, "01/03/1900", "00:00:00"},
        {44361.99999999, "15/06/2021", "00:00:00", false},
        {-657434.0, "01/01/0100", "00:00:00"},
        {2958465.5, "31/12/9999", "12:00:00"},
    };
    for (const Case& c : cases)
    {
        const std::optional<LocalDateTime> moment = DateTimeFromDays(c.days);
        ASSERT_TRUE(moment.has_value()) << c.days;
        EXPECT_EQ(ShortDateText(*moment), c.date) << c.days;
        EXPECT_EQ(TimeOfDayText(*moment), c.time) << c.days;
        if (c.inverse)
        {
            EXPECT_EQ(DaysFromDateTime(*moment), c.days) << c.days;
        }
    }
    // The two whole numbers are the days just before 01/01/0100 and just after 31/12/9999.
    for (const double bad : {std::nan(""), HUGE_VAL, -657435.0, 2958466.0, 1e30})
    {
        EXPECT_FALSE(DateTimeFromDays(bad).has_value()) << bad;
    }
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
        // After the first difference || skips its right side, so c is no longer drawn; one
        // difference is enough.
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
    // Dropping 11 of the 64 bits leaves 53, which a double holds exactly; scaling by 2^-53 keeps
    // the fraction below 1.
    EXPECT_EQ(random.NextFraction(), static_cast<double>(9981545732273789042ull >> 11) * 0x1.0p-53);
}

} // namespace
} // namespace resivo
