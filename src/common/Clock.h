#pragma once

#include <optional>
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

/// The moment held as days from 30 December 1899 00:00, the fraction the time of day (for a
/// day before that date the whole days count back and the fraction still runs forward:
/// -1.25 is 29/12/1899 06:00), rounded to the nearest second. Nothing for a value that is not
/// finite or lies outside the years 100 to 9999.
std::optional<LocalDateTime> DateTimeFromDays(double days);

/// The days from 30 December 1899 of a moment: the inverse of DateTimeFromDays.
double DaysFromDateTime(const LocalDateTime& moment);

} // namespace resivo
