#pragma once

#include <functional>

namespace resivo
{

/// Lets pending window messages run (the user-interface thread's event loop, once).
/// Long operations call it at their given points; it does nothing until the program
/// installs a pump, so in tests it is a no-op unless a test installs one.
void PumpMessages();

/// Installs the pump that PumpMessages calls; an empty function makes it a no-op again.
/// Returns the pump it replaces.
std::function<void()> SetMessagePump(std::function<void()> pump);

/// Installs a pump for the life of a scope and puts the previous one back.
class ScopedMessagePump
{
public:
    explicit ScopedMessagePump(std::function<void()> pump)
        : previous_(SetMessagePump(std::move(pump)))
    {
    }
    ~ScopedMessagePump() { SetMessagePump(std::move(previous_)); }
    ScopedMessagePump(const ScopedMessagePump&) = delete;
    ScopedMessagePump& operator=(const ScopedMessagePump&) = delete;

private:
    std::function<void()> previous_;
};

/// Whether the left mouse button is held now, by the query the program installs; false
/// until one is installed (tests install a scripted one).
bool LeftButtonHeld();

/// Installs the query that LeftButtonHeld asks; returns the query it replaces.
std::function<bool()> SetLeftButtonQuery(std::function<bool()> query);

/// Installs a left-button query for the life of a scope and puts the previous one back.
class ScopedLeftButtonQuery
{
public:
    explicit ScopedLeftButtonQuery(std::function<bool()> query)
        : previous_(SetLeftButtonQuery(std::move(query)))
    {
    }
    ~ScopedLeftButtonQuery() { SetLeftButtonQuery(std::move(previous_)); }
    ScopedLeftButtonQuery(const ScopedLeftButtonQuery&) = delete;
    ScopedLeftButtonQuery& operator=(const ScopedLeftButtonQuery&) = delete;

private:
    std::function<bool()> previous_;
};

} // namespace resivo
