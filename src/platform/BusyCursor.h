#pragma once

#include <functional>

namespace resivo
{

/// The program-wide mouse pointer: the hourglass while busy, the default otherwise.
/// The program installs a handler that shows the change; without one only the state is kept.
bool BusyPointer();
/// Sets the pointer for the whole program; setting the state it already has does nothing.
void SetBusyPointer(bool busy);
/// Installs the handler called with each change of the pointer; returns the one it replaces.
std::function<void(bool busy)> SetBusyPointerHandler(std::function<void(bool busy)> handler);

/// Shows the hourglass for the life of a scope and then puts back the pointer it found.
class BusyCursor
{
public:
    BusyCursor() : previous_(BusyPointer()) { SetBusyPointer(true); }
    ~BusyCursor() { SetBusyPointer(previous_); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool previous_;
};

} // namespace resivo
