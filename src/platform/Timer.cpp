/*
 * Simulates time for timers by jumping from one due tick to the next instead of waiting. The
 * factory and its timers share a registry of raw pointers: CreateTimer adds a timer and its
 * destructor removes it. Timers hold the registry weakly, so one that outlives the factory finds
 * it gone and skips the removal.
 */
#include "platform/Timer.h"

#include <algorithm>
#include <climits>

namespace resivo
{

struct ManualTimers::Registry
{
    std::vector<ManualTimer*> timers;

    bool Contains(const ManualTimer* t) const
    {
        return std::find(timers.begin(), timers.end(), t) != timers.end();
    }
};

ManualTimers::ManualTimers() : registry_(std::make_shared<Registry>()) {}

ManualTimers::~ManualTimers() = default;

std::unique_ptr<Timer> ManualTimers::CreateTimer()
{
    auto timer = std::unique_ptr<ManualTimer>(new ManualTimer(registry_));
    registry_->timers.push_back(timer.get());
    return timer;
}

// With intervals of 30 and 50, advancing 100 ticks at 30, 50, 60, 90 and 100. Elapsed time stays
// below the interval between rounds, so every step is at least 1 and the loop ends.
void ManualTimers::Advance(int milliseconds)
{
    int remaining = std::max(milliseconds, 0);
    while (true)
    {
        // The next tick due within the remaining time, if any.
        int step = INT_MAX;
        for (const ManualTimer* t : registry_->timers)
        {
            if (t->enabled_ && t->interval_ > 0)
            {
                step = std::min(step, t->interval_ - t->elapsed_);
            }
        }
        if (step > remaining)
        {
            // No tick fits any more; the rest is kept as progress towards the next Advance.
            for (ManualTimer* t : registry_->timers)
            {
                if (t->enabled_ && t->interval_ > 0)
                {
                    t->elapsed_ += remaining;
                }
            }
            return;
        }
        remaining -= step;
        // Due timers are collected first because handlers may create or destroy timers, which
        // changes the registry's list.
        std::vector<ManualTimer*> due;
        for (ManualTimer* t : registry_->timers)
        {
            if (t->enabled_ && t->interval_ > 0)
            {
                t->elapsed_ += step;
                if (t->elapsed_ >= t->interval_)
                {
                    t->elapsed_ = 0;
                    due.push_back(t);
                }
            }
        }
        for (ManualTimer* t : due)
        {
            // An earlier tick may have destroyed or stopped this timer.
            if (registry_->Contains(t) && t->enabled_)
            {
                t->Fire();
            }
        }
    }
}

int ManualTimers::EnabledCount() const
{
    return static_cast<int>(std::count_if(registry_->timers.begin(), registry_->timers.end(),
                                          [](const ManualTimer* t) { return t->enabled_; }));
}

ManualTimer::ManualTimer(std::shared_ptr<ManualTimers::Registry> registry) : registry_(registry) {}

ManualTimer::~ManualTimer()
{
    if (auto registry = registry_.lock())
    {
        auto& v = registry->timers;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

void ManualTimer::SetInterval(int milliseconds)
{
    interval_ = std::max(milliseconds, 0);
    elapsed_ = 0;
}

void ManualTimer::SetEnabled(bool enabled)
{
    // Enabling a timer that already runs keeps its progress.
    if (enabled && !enabled_)
    {
        elapsed_ = 0;
    }
    enabled_ = enabled;
}

} // namespace resivo
