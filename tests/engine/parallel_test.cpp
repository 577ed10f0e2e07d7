// ParallelFor, ParallelRows, RunBeside and the background job: every index
// once, the thread count held to, rows split in bands, nesting kept inline,
// the first exception passed on, the waits.
#include "engine/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Records, for every call, which thread ran it and how many ran at once.
struct trecorder {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> calls;
    std::set<std::thread::id> threads;
    int running = 0;
    int mostAtOnce = 0;

    explicit trecorder(int n) : calls(std::size_t(n), 0) {}

    // Holds each call until `together` calls run at once (a pool that
    // spreads less waits 5 s and shows in mostAtOnce).
    void Call(int i, int together) {
        std::unique_lock<std::mutex> lock(mutex);
        ++calls[std::size_t(i)];
        threads.insert(std::this_thread::get_id());
        mostAtOnce = std::max(mostAtOnce, ++running);
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return mostAtOnce >= together; });
        --running;
    }
};

class EngineThreadsGuard {
public:
    explicit EngineThreadsGuard(int n) { SetEngineThreads(n); }
    ~EngineThreadsGuard() { SetEngineThreads(saved_); }

private:
    int saved_ = EngineThreads();
};

struct tspreadcase {
    int n;
    int threads;      // 0: ParallelFor without a count, the engine's count 3
    int expectAtOnce; // threads running at once
};

// Counts clamp to 1..64 and never pass n; n = 0 calls nothing.
const tspreadcase kSpread[] = {
    {0, 4, 0}, {1, 4, 1}, {5, 1, 1}, {3, 8, 3}, {40, 4, 4}, {40, 0, 3}, {7, -2, 1}, {200, 100, 64},
};

TEST(ParallelFor, RunsEveryIndexOnceOnAsManyThreadsAsAllowed) {
    const EngineThreadsGuard engine(3);
    for (const tspreadcase& c : kSpread) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " threads " + std::to_string(c.threads));
        trecorder r(c.n);
        const auto fn = [&](int i) { r.Call(i, c.expectAtOnce); };
        if (c.threads == 0)
            ParallelFor(c.n, fn);
        else
            ParallelFor(c.n, c.threads, fn);
        EXPECT_EQ(r.calls, std::vector<int>(std::size_t(c.n), 1));
        EXPECT_EQ(r.mostAtOnce, c.expectAtOnce);
        EXPECT_LE(int(r.threads.size()), std::max(c.expectAtOnce, 1));
        if (c.expectAtOnce == 1) {
            EXPECT_EQ(*r.threads.begin(), std::this_thread::get_id());
        }
        EXPECT_FALSE(InParallelWork());
    }
}

struct tnestcase {
    int outerN;
    int outerThreads;
    bool innerInline; // each inner call on the thread of its outer call
};

const tnestcase kNest[] = {
    {4, 4, true},  // the outer loop spread: the inner ones run where they are
    {1, 4, false}, // one outer index: nothing spread yet, the inner loop may
    {4, 1, false}, // one outer thread, likewise
};

TEST(ParallelFor, NestedLoopsRunInlineOnceTheOuterOneSpread) {
    for (const tnestcase& c : kNest) {
        SCOPED_TRACE("outer " + std::to_string(c.outerN) + " on " + std::to_string(c.outerThreads));
        std::mutex mutex;
        std::set<std::thread::id> all;
        std::atomic<int> innerCalls{0};
        std::atomic<int> elsewhere{0};
        ParallelFor(c.outerN, c.outerThreads, [&](int) {
            const std::thread::id outer = std::this_thread::get_id();
            EXPECT_EQ(InParallelWork(), c.innerInline);
            trecorder inner(6);
            ParallelFor(6, 3, [&](int j) {
                ++innerCalls;
                if (std::this_thread::get_id() != outer) ++elsewhere;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    all.insert(std::this_thread::get_id());
                }
                inner.Call(j, c.innerInline ? 1 : 3);
            });
            EXPECT_EQ(inner.calls, std::vector<int>(6, 1));
        });
        EXPECT_EQ(innerCalls, c.outerN * 6);
        if (c.innerInline) {
            EXPECT_EQ(elsewhere, 0);
            EXPECT_LE(int(all.size()), c.outerThreads); // never threads times threads
        } else {
            EXPECT_GT(elsewhere, 0);
        }
    }
}

struct trowscase {
    int engine; // the engine's count
    int rows;
    int minRows;
    std::vector<std::pair<int, int>> bands; // [first, end), worked out by hand
};

// As many bands as the count allows with minRows in each, sizes within one.
const trowscase kRows[] = {
    {4, 0, 64, {}},
    {4, 63, 64, {{0, 63}}},
    {4, 127, 64, {{0, 127}}},
    {4, 128, 64, {{0, 64}, {64, 128}}},
    {4, 1000, 64, {{0, 250}, {250, 500}, {500, 750}, {750, 1000}}},
    {8, 200, 64, {{0, 66}, {66, 133}, {133, 200}}},
    {3, 10, 1, {{0, 3}, {3, 6}, {6, 10}}},
    {4, 2, 0, {{0, 1}, {1, 2}}}, // no minimum counts as one row
    {1, 1000, 64, {{0, 1000}}},
};

TEST(ParallelRows, SplitsRowsIntoBandsOfAtLeastTheMinimumOverTheEnginesCount) {
    for (const trowscase& c : kRows) {
        SCOPED_TRACE("engine " + std::to_string(c.engine) + " rows " + std::to_string(c.rows) +
                     " min " + std::to_string(c.minRows));
        const EngineThreadsGuard engine(c.engine);
        const int n = int(c.bands.size());
        EXPECT_EQ(ParallelSpreads(n), n > 1);
        std::mutex mutex;
        std::vector<std::pair<int, int>> bands;
        trecorder r(1);
        ParallelRows(c.rows, c.minRows, [&](int first, int end) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                bands.emplace_back(first, end);
            }
            r.Call(0, n); // every band at once
        });
        std::sort(bands.begin(), bands.end());
        EXPECT_EQ(bands, c.bands);
        EXPECT_EQ(r.mostAtOnce, n);
    }
}

TEST(ParallelRows, RunsInlineInsideALoopThatSpread) {
    const EngineThreadsGuard engine(4);
    EXPECT_TRUE(ParallelSpreads(2));
    EXPECT_FALSE(ParallelSpreads(1));
    std::atomic<int> elsewhere{0};
    std::atomic<int> rows{0};
    ParallelFor(2, 2, [&](int) {
        EXPECT_FALSE(ParallelSpreads(4));
        const std::thread::id outer = std::this_thread::get_id();
        ParallelRows(1000, 64, [&](int first, int end) {
            rows += end - first;
            if (std::this_thread::get_id() != outer) ++elsewhere;
        });
    });
    EXPECT_EQ(rows, 2000);
    EXPECT_EQ(elsewhere, 0);
}

struct tfaultcase {
    int threads;
    std::vector<int> throwing; // indices that throw, their number as the message
    const char* first;         // the message the caller must see
};

const tfaultcase kFaults[] = {
    {1, {3, 7}, "3"}, // one thread: the lower index is first, no later index starts
    {4, {0}, "0"},
    {4, {37}, "37"},
};

TEST(ParallelFor, FirstExceptionReachesTheCallerOnceTheOthersEnded) {
    for (const tfaultcase& c : kFaults) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + " first " + c.first);
        constexpr int n = 60;
        std::vector<std::atomic<int>> calls(n);
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        std::string message;
        try {
            ParallelFor(n, c.threads, [&](int i) {
                ++calls[std::size_t(i)];
                ++started;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++finished;
                for (int t : c.throwing)
                    if (t == i) throw std::runtime_error(std::to_string(i));
            });
        } catch (const std::runtime_error& e) {
            message = e.what();
            EXPECT_EQ(finished.load(), started.load()); // nothing still runs
        }
        EXPECT_EQ(message, c.first);
        for (auto& k : calls) EXPECT_LE(k.load(), 1);
        // No index is handed out after the fault: the later ones never ran,
        // save those other threads had already taken.
        EXPECT_LT(started.load(), n);
        if (c.threads == 1) {
            EXPECT_EQ(started.load(), c.throwing.front() + 1);
        }
    }
}

TEST(RunBeside, WakesTheWaitingThreadAndPassesTheJobsFaultOn) {
    tblockingwaiter waiter;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id jobThread;
    std::atomic<int> reported{0};
    std::vector<int> seen; // what the calling thread saw at each wake
    std::atomic<int> seenCount{0};
    RunBeside(
        [&] {
            jobThread = std::this_thread::get_id();
            // Each report is seen before the next one is made.
            for (int k = 1; k <= 3; ++k) {
                reported = k;
                waiter.Wake();
                while (seenCount < k) std::this_thread::yield();
            }
        },
        waiter,
        [&] {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            seen.push_back(reported.load());
            ++seenCount;
        });
    EXPECT_NE(jobThread, caller);
    // Three reports and the end, whose wake may join the third's.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 3), (std::vector<int>{1, 2, 3}));

    int watched = 0;
    EXPECT_THROW(RunBeside([] { throw std::logic_error("job"); }, waiter, [&] { ++watched; }),
                 std::logic_error);
    EXPECT_EQ(watched, 1); // the end's wake
}

TEST(BackgroundJob, RunsBesideTheCallerUntilJoinedAndPassesItsFaultOn) {
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    std::atomic<bool> finished{false};
    std::thread::id jobThread;
    {
        tbackgroundjob job;
        ASSERT_TRUE(job.Start([&] {
            jobThread = std::this_thread::get_id();
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait(lock, [&] { return released; });
            finished = true;
        }));
        // One job per object.
        EXPECT_FALSE(job.Start([] {}));
        // The caller goes on while the job waits for it.
        EXPECT_FALSE(finished);
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        cv.notify_all();
        job.Join();
        EXPECT_TRUE(finished);
        EXPECT_NE(jobThread, caller);
        job.Join(); // again: nothing left to wait for
    }

    tbackgroundjob failing;
    ASSERT_TRUE(failing.Start([] { throw std::logic_error("job"); }));
    EXPECT_THROW(failing.Join(), std::logic_error);

    // Dropped without a join: the destructor waits for the job, its fault
    // dropped.
    std::atomic<bool> ran{false};
    {
        tbackgroundjob dropped;
        ASSERT_TRUE(dropped.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ran = true;
            throw std::logic_error("dropped");
        }));
    }
    EXPECT_TRUE(ran);
}

} // namespace
