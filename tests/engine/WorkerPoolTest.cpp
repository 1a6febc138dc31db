#include "engine/WorkerPool.h"
#include "EngineFiles.h"
#include "common/Error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace resivo
{
namespace
{

using test::ThreadsOfProcess;
using test::ThreadsOfProcessAtRest;
using test::ThreadsOfProcessSettledAt;

/// Waits until `arrived` reaches `count` (every thread of a loop holds one piece), or a
/// generous time has passed.
void WaitForAll(std::atomic<int>& arrived, int count)
{
    ++arrived;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arrived.load() < count && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::yield();
    }
}

TEST(WorkerPoolTest, EveryIndexRunsOnceInPiecesOfTheGrain)
{
    struct Case
    {
        int threads;
        std::int64_t count;
        std::int64_t grain;
    };
    const Case cases[] = {{1, 10, 3}, {3, 0, 1}, {3, 1, 5}, {3, 100, 1}, {4, 1000, 7}, {2, 5, 5}};
    for (const Case& c : cases)
    {
        WorkerPool pool(c.threads);
        ASSERT_EQ(pool.Threads(), c.threads);
        std::vector<int> seen(static_cast<std::size_t>(c.count), 0);
        std::mutex mutex;
        std::set<int> slots;
        pool.For(c.count, c.grain,
                 [&](std::int64_t first, std::int64_t last, int slot)
                 {
                     std::lock_guard<std::mutex> lock(mutex);
                     EXPECT_LE(last - first, c.grain);
                     EXPECT_EQ(first % c.grain, 0);
                     slots.insert(slot);
                     for (std::int64_t i = first; i < last; ++i)
                     {
                         ++seen[static_cast<std::size_t>(i)];
                     }
                 });
        for (int n : seen)
        {
            EXPECT_EQ(n, 1) << c.threads << " threads, " << c.count << " indices";
        }
        for (int slot : slots)
        {
            EXPECT_GE(slot, 0);
            EXPECT_LT(slot, c.threads);
        }
    }
}

TEST(WorkerPoolTest, APoolOfOneRunsOnTheCallersThread)
{
    const std::size_t before = ThreadsOfProcessAtRest();
    WorkerPool pool(1);
    EXPECT_EQ(ThreadsOfProcess(), before);
    const std::thread::id caller = std::this_thread::get_id();
    int pieces = 0;
    pool.For(9, 2,
             [&](std::int64_t, std::int64_t, int slot)
             {
                 EXPECT_EQ(slot, 0);
                 EXPECT_EQ(std::this_thread::get_id(), caller);
                 ++pieces;
             });
    EXPECT_EQ(pieces, 5);
}

// A failure raised on a worker is raised again on the caller's thread, once every piece has
// ended; the earliest failing piece's failure is the one, and the pool goes on working.
TEST(WorkerPoolTest, FailuresOfWorkersReachTheCaller)
{
    constexpr int kThreads = 4;
    const std::size_t before = ThreadsOfProcessAtRest();
    {
        WorkerPool pool(kThreads);
        EXPECT_EQ(ThreadsOfProcess(), before + kThreads - 1);
        const std::thread::id caller = std::this_thread::get_id();

        // One piece per thread; the pieces of the workers fail, the caller's does not.
        std::atomic<int> arrived{0};
        std::atomic<int> finished{0};
        std::int64_t callerPiece = -1;
        try
        {
            pool.For(kThreads, 1,
                     [&](std::int64_t first, std::int64_t, int)
                     {
                         WaitForAll(arrived, kThreads);
                         if (std::this_thread::get_id() == caller)
                         {
                             callerPiece = first;
                             ++finished;
                             return;
                         }
                         ++finished;
                         Raise(ErrorKind::Overflow, "piece " + std::to_string(first));
                     });
            ADD_FAILURE() << "no failure came back";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::Overflow);
            const std::int64_t earliest = callerPiece == 0 ? 1 : 0;
            EXPECT_EQ(e.Description(), "piece " + std::to_string(earliest));
        }
        EXPECT_EQ(finished.load(), kThreads) << "every piece ended before the failure came back";

        // An allocation failure on a worker.
        arrived = 0;
        EXPECT_THROW(pool.For(kThreads, 1,
                              [&](std::int64_t, std::int64_t, int)
                              {
                                  WaitForAll(arrived, kThreads);
                                  if (std::this_thread::get_id() != caller)
                                  {
                                      throw std::bad_alloc();
                                  }
                              }),
                     std::bad_alloc);

        // Pieces after a failing one may be skipped, those before it all run.
        std::atomic<std::int64_t> ran{0};
        EXPECT_THROW(pool.For(1000, 1,
                              [&](std::int64_t first, std::int64_t, int)
                              {
                                  if (first == 500)
                                  {
                                      Raise(ErrorKind::InvalidArgument, "half way");
                                  }
                                  ++ran;
                              }),
                     RuntimeError);
        EXPECT_GE(ran.load(), 500);

        std::atomic<std::int64_t> sum{0};
        pool.For(100, 3,
                 [&](std::int64_t first, std::int64_t last, int)
                 {
                     for (std::int64_t i = first; i < last; ++i)
                     {
                         sum += i;
                     }
                 });
        EXPECT_EQ(sum.load(), 4950);
    }
    EXPECT_EQ(ThreadsOfProcessSettledAt(before), before) << "the pool's threads are joined";
}

// A watched stop request set by one piece: no piece begins once a thread has seen it, those
// begun end, and the loop throws StopRequested. On one thread the pieces before it all ran
// and none after; a request set before the loop runs none. Cleared, every piece runs again.
TEST(WorkerPoolTest, AWatchedStopRequestEndsTheLoopAtItsNextPiece)
{
    for (const int threads : {1, 4})
    {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        WorkerPool pool(threads);
        std::atomic<std::int16_t> stop{0};
        pool.Watch(&stop);

        std::atomic<int> ran{0};
        std::atomic<int> begunAfterTheRequest{0};
        std::atomic<bool> seenInside{false};
        EXPECT_THROW(pool.For(1000, 1,
                              [&](std::int64_t first, std::int64_t, int)
                              {
                                  if (stop.load() != 0)
                                  {
                                      ++begunAfterTheRequest;
                                  }
                                  ++ran;
                                  if (first == 10)
                                  {
                                      stop = -1;
                                      seenInside = pool.Stopping();
                                  }
                              }),
                     StopRequested);
        EXPECT_TRUE(seenInside.load());
        if (threads == 1)
        {
            EXPECT_EQ(ran.load(), 11);
        }
        else
        {
            // Each other thread may have looked just before the request and begun one piece
            // after it; none begins a second. (How many ran before the request depends on
            // how long the requesting piece waited for its core.)
            EXPECT_LE(begunAfterTheRequest.load(), threads - 1);
            EXPECT_LT(ran.load(), 1000);
        }

        ran = 0;
        EXPECT_THROW(pool.For(100, 1, [&](std::int64_t, std::int64_t, int) { ++ran; }),
                     StopRequested);
        EXPECT_EQ(ran.load(), 0);

        stop = 0;
        pool.For(100, 1, [&](std::int64_t, std::int64_t, int) { ++ran; });
        EXPECT_EQ(ran.load(), 100);

        stop = -1;
        pool.Watch(nullptr);
        ran = 0;
        pool.For(100, 1, [&](std::int64_t, std::int64_t, int) { ++ran; });
        EXPECT_EQ(ran.load(), 100) << "a pool that watches nothing runs every piece";
    }
}

} // namespace
} // namespace resivo
