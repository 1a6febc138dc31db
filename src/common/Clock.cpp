/*
 * Supplies the local time, formats it, and converts between calendar moments and a day count whose
 * fraction is the time of day. Both conversions shift by the same epoch constant to reach the
 * chrono calendar, and both treat the fraction as running forward even when the day is negative,
 * so they must change together.
 */
#include "common/Clock.h"

#include "common/NumberText.h"
#include "common/Numeric.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace resivo
{

LocalDateTime SystemClock::Now() const
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // The C library counts years from 1900 and months from 0.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string ShortDateText(const LocalDateTime& moment)
{
    return FormatPattern(moment.Day, "00") + "/" + FormatPattern(moment.Month, "00") + "/" +
           FormatPattern(moment.Year, "0000");
}

std::string TimeOfDayText(const LocalDateTime& moment)
{
    return FormatPattern(moment.Hour, "00") + ":" + FormatPattern(moment.Minute, "00") + ":" +
           FormatPattern(moment.Second, "00");
}

namespace
{

// Days from 1 January 1970 to 30 December 1899, and the range of the years 100 to 9999.
constexpr long kEpochShift = 25569;
// The first limit is inclusive, the second exclusive.
constexpr double kFirstDay = -657434.0;
constexpr double kAfterLastDay = 2958466.0;
constexpr long kSecondsPerDay = 86400;

} // namespace

std::optional<LocalDateTime> DateTimeFromDays(double days)
{
    if (!std::isfinite(days) || days < kFirstDay || days >= kAfterLastDay)
    {
        return std::nullopt;
    }
    // Truncation goes toward zero, so -1.25 splits into day -1 and 0.25, which is 21600 seconds or
    // 06:00.
    const double whole = std::trunc(days);
    long seconds = std::lround(RoundHalfEven(std::fabs(days - whole) * kSecondsPerDay));
    long day = static_cast<long>(whole);
    // Rounding can reach a full day: 86399.6 seconds becomes 86400, which must turn into 00:00 of
    // the next day, not hour 24.
    if (seconds >= kSecondsPerDay)
    {
        seconds -= kSecondsPerDay;
        ++day;
    }
    using namespace std::chrono;
    const year_month_day date{sys_days{std::chrono::days{day - kEpochShift}}};
    return LocalDateTime{
        static_cast<int>(date.year()),          static_cast<int>(unsigned(date.month())),
        static_cast<int>(unsigned(date.day())), static_cast<int>(seconds / 3600),
        static_cast<int>(seconds / 60 % 60),    static_cast<int>(seconds % 60)};
}

double DaysFromDateTime(const LocalDateTime& moment)
{
    using namespace std::chrono;
    const sys_days date = year{moment.Year} / month{static_cast<unsigned>(moment.Month)} /
                          day{static_cast<unsigned>(moment.Day)};
    const double day = static_cast<double>(date.time_since_epoch().count() + kEpochShift);
    const double fraction =
        (moment.Hour * 3600.0 + moment.Minute * 60.0 + moment.Second) / kSecondsPerDay;
    // Before day 0 the fraction is subtracted, to move away from zero: day -1 at 06:00 gives
    // -1.25, where adding would give -0.75.
    return day >= 0.0 ? day + fraction : day - fraction;
}

} // namespace resivo
