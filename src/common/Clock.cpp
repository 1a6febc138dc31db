#include "common/Clock.h"

#include "common/NumberText.h"

#include <ctime>

namespace resivo
{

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
    return FormatPattern(moment.Day, "00") + "/" + FormatPattern(moment.Month, "00") + "/" +
           FormatPattern(moment.Year, "0000");
}

std::string TimeOfDayText(const LocalDateTime& moment)
{
    return FormatPattern(moment.Hour, "00") + ":" + FormatPattern(moment.Minute, "00") + ":" +
           FormatPattern(moment.Second, "00");
}

} // namespace resivo
