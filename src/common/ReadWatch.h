#pragma once

#include <atomic>
#include <exception>

namespace resivo
{

/// A read of a file on a thread of its own, which another thread (the window's) may ask to
/// stop. The read looks at the request at ReadStep.
class ReadWatch
{
public:
    /// Asks the read to stop at its next step; from any thread.
    void RequestStop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return stop_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> stop_{false};
};

/// A read that stopped because it was asked to: thrown out of the readers, past their
/// handling of bad files (it is no RuntimeError), to whoever started the read.
class ReadStopped : public std::exception
{
public:
    const char* what() const noexcept override { return "the reading was stopped"; }
};

/// While it lives, the reads on this thread answer `watch`. Not nested.
class WatchedReads
{
public:
    explicit WatchedReads(const ReadWatch& watch);
    ~WatchedReads();
    WatchedReads(const WatchedReads&) = delete;
    WatchedReads& operator=(const WatchedReads&) = delete;
};

/// A step of a read (a line taken, a piece of the file read): throws ReadStopped when the read
/// watched on this thread has been asked to stop. Nothing else, and nothing at all on a thread
/// without a watch, so that the shared steps of every reader may call it.
void ReadStep();

} // namespace resivo
