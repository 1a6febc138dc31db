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

} // namespace resivo
