#include "platform/MessagePump.h"

#include <utility>

namespace resivo
{

namespace
{

std::function<void()>& InstalledPump()
{
    static std::function<void()> pump;
    return pump;
}

std::function<bool()>& InstalledLeftButtonQuery()
{
    static std::function<bool()> query;
    return query;
}

} // namespace

void PumpMessages()
{
    // A copy, so that a pump which installs another while it runs stays alive.
    const std::function<void()> pump = InstalledPump();
    if (pump)
    {
        pump();
    }
}

std::function<void()> SetMessagePump(std::function<void()> pump)
{
    return std::exchange(InstalledPump(), std::move(pump));
}

bool LeftButtonHeld()
{
    const std::function<bool()> query = InstalledLeftButtonQuery();
    return query && query();
}

std::function<bool()> SetLeftButtonQuery(std::function<bool()> query)
{
    return std::exchange(InstalledLeftButtonQuery(), std::move(query));
}

} // namespace resivo
