#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace resivo
{

/// Thrown by a loop of a pool that watches a stop request once it has seen the request: the
/// pieces not yet begun were skipped, so nothing the loop was to compute may be used.
struct StopRequested
{
};

/// A fixed set of worker threads that share loops with the thread that owns the pool. The
/// owner takes part in every loop as slot 0; the workers are slots 1 .. Threads() - 1. Workers
/// run only the loop bodies they are given: nothing else of a run ever happens on them.
/// Between loops a worker waits a short while actively, then sleeps. The destructor stops and
/// joins every worker.
class WorkerPool
{
public:
    /// A pool of `threads` threads in all, the owner's included; fewer workers are started
    /// when the system refuses more (a pool of 1 runs every loop on the owner's thread).
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Threads that share a loop, the owner's included.
    int Threads() const { return static_cast<int>(workers_.size()) + 1; }

    /// Watches `stop` (non-zero: stop; null: watch nothing, the default), which another
    /// thread may set at any time; it must outlive the loops. Once a loop sees it set, no
    /// further piece of it begins and the loop throws StopRequested when the pieces begun have
    /// ended. Without a request nothing changes. Only the owner may call it, between loops.
    void Watch(const std::atomic<std::int16_t>* stop) { stop_ = stop; }

    /// For a long piece: whether the watched request is set, in which case its loop throws
    /// StopRequested at its end and the piece may end at once. Any thread, during a loop.
    bool Stopping();

    /// Calls body(first, last, slot) for consecutive pieces [first, last) of [0, count), each
    /// at most `grain` long, on the owner's thread and the workers; returns when every piece
    /// has run. A piece runs on one thread, in the order its body gives; pieces run in any
    /// order. When bodies throw, the pieces after the first failing one may be skipped, and
    /// the failure of the earliest failing piece is thrown again here, on the owner's thread,
    /// once no worker runs a body any more. Only the owner may call it.
    /// Throws StopRequested, instead of running pieces, as said at Watch.
    template <class Body> void For(std::int64_t count, std::int64_t grain, const Body& body)
    {
        Run(
            count, grain,
            [](const void* context, std::int64_t first, std::int64_t last, int slot)
            { (*static_cast<const Body*>(context))(first, last, slot); },
            &body);
    }

private:
    using Call = void (*)(const void*, std::int64_t, std::int64_t, int);

    void Run(std::int64_t count, std::int64_t grain, Call call, const void* context);
    void Work(int slot);
    void WorkerLoop(int slot);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;             ///< a sleeping worker waits for a loop or the stop
    std::condition_variable idle_;             ///< a sleeping owner waits for the workers to finish
    std::atomic<std::uint64_t> generation_{0}; ///< counts the loops handed to the workers
    std::atomic<bool> stopping_{false};
    std::atomic<int> busy_{0}; ///< workers still on the current loop

    // The current loop, written by the owner before it counts the loop in `generation_`.
    Call call_ = nullptr;
    const void* context_ = nullptr;
    std::int64_t count_ = 0;
    std::int64_t grain_ = 1;
    std::atomic<std::int64_t> next_{0};               ///< first index of the next piece to hand out
    std::atomic<std::int64_t> failedAt_{0};           ///< first index of the earliest failing piece
    std::exception_ptr failure_;                      ///< its failure; guarded by mutex_
    const std::atomic<std::int16_t>* stop_ = nullptr; ///< the watched request; set between loops
    std::atomic<bool> stopped_{false};                ///< the current loop has seen the request
};

} // namespace resivo
