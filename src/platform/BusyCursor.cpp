/*
 * Keeps one program-wide busy flag and the handler told of its changes.
 */
#include "platform/BusyCursor.h"

#include <utility>

namespace resivo
{

namespace
{

struct PointerState
{
    bool busy = false;
    std::function<void(bool)> handler;
};

PointerState& State()
{
    static PointerState state;
    return state;
}

} // namespace

bool BusyPointer()
{
    return State().busy;
}

void SetBusyPointer(bool busy)
{
    PointerState& s = State();
    if (s.busy == busy)
    {
        return;
    }
    // Stored before the handler runs, so BusyPointer called from inside it already gives the new
    // state.
    s.busy = busy;
    if (s.handler)
    {
        s.handler(busy);
    }
}

std::function<void(bool busy)> SetBusyPointerHandler(std::function<void(bool busy)> handler)
{
    return std::exchange(State().handler, std::move(handler));
}

} // namespace resivo
