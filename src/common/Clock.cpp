#include "common/Clock.h"

#include <ctime>

namespace resivo
{

namespace
{

// Zero-padded decimal digits, built by hand: no locale may touch the stamp.
std::string Digits(int value, int width)
{
    std::string text(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0 && value > 0; --i)
    {
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return text;
}

} // namespace

LocalDateTime SystemClock::Now() const
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string ShortDateText(const LocalDateTime& moment)
{
    return Digits(moment.Day, 2) + "/" + Digits(moment.Month, 2) + "/" + Digits(moment.Year, 4);
}

std::string TimeOfDayText(const LocalDateTime& moment)
{
    return Digits(moment.Hour, 2) + ":" + Digits(moment.Minute, 2) + ":" + Digits(moment.Second, 2);
}

} // namespace resivo
