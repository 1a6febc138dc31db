/*
 * Shares one loop at a time between the owner and the workers, who claim its pieces from an atomic
 * counter. Run publishes the loop's fields and raises the generation; a worker that sees the new
 * number claims pieces in Work, then lowers the busy count. The owner works as slot 0 and leaves a
 * shared loop only when that count is 0, so the fields and the caller's body stay in place while a
 * worker may read them. A stop request or a failing piece ends the handing out early.
 */
#include "engine/WorkerPool.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace resivo
{
namespace
{

/// Rounds of active waiting before a thread sleeps: some tens of microseconds, which covers
/// the short serial steps between two loops.
constexpr int kSpins = 4000;

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

WorkerPool::WorkerPool(int threads)
{
    const int workers = std::max(threads, 1) - 1;
    workers_.reserve(static_cast<std::size_t>(workers));
    for (int slot = 1; slot <= workers; ++slot)
    {
        try
        {
            workers_.emplace_back([this, slot] { WorkerLoop(slot); });
        }
        catch (const std::system_error&)
        {
            // The results do not depend on the number of threads: go on with those started.
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that a worker that has tested its wait condition but does not
        // sleep yet cannot miss the wake-up.
        stopping_.store(true);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
    {
        worker.join();
    }
}

void WorkerPool::Run(std::int64_t count, std::int64_t grain, Call call, const void* context)
{
    if (count <= 0)
    {
        return;
    }
    grain = std::max<std::int64_t>(grain, 1);
    stopped_.store(false, std::memory_order_relaxed);
    if (workers_.empty() || count <= grain)
    {
        // Without helpers the pieces run in ascending order, and an exception of the body leaves
        // at once, so the later pieces do not run.
        for (std::int64_t first = 0; first < count && !Stopping(); first += grain)
        {
            call(context, first, std::min(count, first + grain), 0);
        }
        if (stopped_.load(std::memory_order_relaxed))
        {
            throw StopRequested{};
        }
        return;
    }

    // These plain fields and the relaxed stores after them reach the workers through the release
    // increment of `generation_`, so they must all be written before it.
    call_ = call;
    context_ = context;
    count_ = count;
    grain_ = grain;
    next_.store(0, std::memory_order_relaxed);
    failedAt_.store(std::numeric_limits<std::int64_t>::max(), std::memory_order_relaxed);
    // Counts every worker, also one that wakes late and finds no piece left: it too reads the
    // loop's fields.
    busy_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
    {
        // Under the lock, so that a worker about to sleep cannot miss the loop.
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = nullptr;
        generation_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    Work(0);

    for (int spin = 0; spin < kSpins && busy_.load(std::memory_order_acquire) != 0; ++spin)
    {
        Pause();
    }
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return busy_.load(std::memory_order_acquire) == 0; });
        failure = failure_;
        failure_ = nullptr;
    }
    // A stop goes before a failure: pieces may have been skipped, so the failure kept need not be
    // the earliest.
    if (stopped_.load(std::memory_order_relaxed))
    {
        throw StopRequested{};
    }
    if (failure)
    {
        std::rethrow_exception(failure);
    }
}

bool WorkerPool::Stopping()
{
    if (stop_ == nullptr || stop_->load(std::memory_order_relaxed) == 0)
    {
        return false;
    }
    stopped_.store(true, std::memory_order_relaxed);
    return true;
}

void WorkerPool::Work(int slot)
{
    for (;;)
    {
        if (Stopping())
        {
            return;
        }
        // Each caller gets a start of its own: with a count of 10 and a grain of 4 these are 0, 4
        // and 8, and 12 ends the work. Starts only grow, so every piece before a failing one has
        // already been handed out and still runs.
        const std::int64_t first = next_.fetch_add(grain_, std::memory_order_relaxed);
        if (first >= count_ || first > failedAt_.load(std::memory_order_relaxed))
        {
            return;
        }
        try
        {
            call_(context_, first, std::min(count_, first + grain_), slot);
        }
        catch (...)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Compared again under the lock, since two pieces may fail together: of failures at 8
            // and 4, the one at 4 is kept in either order.
            if (first < failedAt_.load(std::memory_order_relaxed))
            {
                failedAt_.store(first, std::memory_order_relaxed);
                failure_ = std::current_exception();
            }
        }
    }
}

void WorkerPool::WorkerLoop(int slot)
{
    // Starting from 0 lets a thread that gets going after the first loop was published still see
    // that loop as new.
    std::uint64_t seen = 0;
    for (;;)
    {
        std::uint64_t generation = generation_.load(std::memory_order_acquire);
        for (int spin = 0; spin < kSpins && generation == seen && !stopping_.load(); ++spin)
        {
            Pause();
            generation = generation_.load(std::memory_order_acquire);
        }
        if (generation == seen)
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock,
                       [&] {
                           return stopping_.load() ||
                                  generation_.load(std::memory_order_acquire) != seen;
                       });
            generation = generation_.load(std::memory_order_acquire);
        }
        if (stopping_.load())
        {
            return;
        }
        seen = generation;
        Work(slot);
        // The release half makes what the bodies wrote visible to the owner once it reads 0; the
        // worker that finds 1 is the last.
        if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            // Under the lock, so that an owner about to sleep cannot miss it.
            std::lock_guard<std::mutex> lock(mutex_);
            idle_.notify_one();
        }
    }
}

} // namespace resivo
