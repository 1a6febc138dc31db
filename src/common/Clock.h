#pragma once

#include <string>

namespace resivo
{

/// A local calendar date and time of day.
struct LocalDateTime
{
    int Year = 2000;
    /// 1..12.
    int Month = 1;
    /// 1..31.
    int Day = 1;
    /// 0..23.
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

/// Where "now" comes from. The program uses SystemClock; tests and reference files use a
/// FixedClock so that what a writer stamps is the same on every run.
class Clock
{
public:
    virtual ~Clock() = default;
    /// The current local date and time.
    virtual LocalDateTime Now() const = 0;
};

/// The machine's local time.
class SystemClock : public Clock
{
public:
    LocalDateTime Now() const override;
};

/// Always the same moment.
class FixedClock : public Clock
{
public:
    explicit FixedClock(LocalDateTime moment) : moment_(moment) {}
    LocalDateTime Now() const override { return moment_; }

private:
    LocalDateTime moment_;
};

/// The short date "dd/MM/yyyy" (two-digit day and month, four-digit year).
std::string ShortDateText(const LocalDateTime& moment);

/// The time of day "hh:mm:ss", hours 00 to 23.
std::string TimeOfDayText(const LocalDateTime& moment);

} // namespace resivo
