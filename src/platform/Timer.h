#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace resivo
{

/// A window timer: while enabled, it calls its tick handler every Interval milliseconds on
/// the user-interface thread. An interval of 0 never ticks. Enabling it, or changing the
/// interval, starts the wait anew.
class Timer
{
public:
    virtual ~Timer() = default;

    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

    /// The handler called on each tick; it may disable or destroy the timer.
    void SetTick(std::function<void()> tick) { tick_ = std::move(tick); }

protected:
    /// Calls the tick handler, if any.
    void Fire()
    {
        if (tick_)
        {
            tick_();
        }
    }

private:
    std::function<void()> tick_;
};

/// Makes timers; windows take one so that tests can give them manual timers.
class TimerFactory
{
public:
    virtual ~TimerFactory() = default;

    /// A new timer, disabled, with interval 0.
    virtual std::unique_ptr<Timer> CreateTimer() = 0;
};

class ManualTimer;

/// A TimerFactory for tests whose timers tick only when the test advances the time.
/// Timers may outlive or die before the factory.
class ManualTimers : public TimerFactory
{
public:
    ManualTimers();
    ~ManualTimers() override;
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    std::unique_ptr<Timer> CreateTimer() override;

    /// Lets `milliseconds` pass: every enabled timer ticks once for each full interval that
    /// ends within that time, in order of time.
    void Advance(int milliseconds);
    /// Number of live timers made here that are enabled.
    int EnabledCount() const;

private:
    friend class ManualTimer;
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

/// A timer of ManualTimers.
class ManualTimer : public Timer
{
public:
    ~ManualTimer() override;

    void SetInterval(int milliseconds) override;
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return enabled_; }

    /// Milliseconds since the wait started.
    int Elapsed() const { return elapsed_; }

private:
    friend class ManualTimers;
    explicit ManualTimer(std::shared_ptr<ManualTimers::Registry> registry);

    std::weak_ptr<ManualTimers::Registry> registry_;
    int interval_ = 0;
    bool enabled_ = false;
    int elapsed_ = 0;
};

} // namespace resivo
