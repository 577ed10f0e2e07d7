// ParallelFor, the blocking waiter, RunBeside and the background job over std::thread.
#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The engine's thread count, read by every call to EngineThreads. It starts at 1, so work stays on
// the calling thread until SetEngineThreads raises it.
std::atomic<int> gThreads{1};
// Depth of the ParallelFor bodies, that spread, this thread is running.
thread_local int tInside = 0;

} // namespace

void SetEngineThreads(int count) {
    // For example, 0 is stored as 1 and 100 is stored as 64.
    gThreads.store(std::clamp(count, 1, 64));
}

int EngineThreads() {
    return gThreads.load();
}

bool InParallelWork() {
    return tInside > 0;
}

bool ParallelSpreads(int n) {
    // This mirrors the test ParallelFor makes before spreading.
    return std::min(n, EngineThreads()) > 1 && !InParallelWork();
}

void ParallelRows(int rows, int minRows, const std::function<void(int, int)>& fn) {
    if (rows <= 0) return;
    // Worked example: 200 rows with minRows 64 and 8 threads gives min(8, 200 / 64) = 3 bands.
    const int bands = std::min(EngineThreads(), std::max(1, rows / std::max(1, minRows)));
    ParallelFor(bands, bands, [&](int b) {
        // The product is taken in 64 bits so it cannot overflow. Each band ends where the next
        // begins: for 200 rows in 3 bands the edges are 0, 66, 133 and 200.
        fn(int(std::int64_t(rows) * b / bands), int(std::int64_t(rows) * (b + 1) / bands));
    });
}

void ParallelFor(int n, const std::function<void(int)>& fn) {
    ParallelFor(n, EngineThreads(), fn);
}

void ParallelFor(int n, int threads, const std::function<void(int)>& fn) {
    if (n <= 0) return;
    const int count = std::min(n, std::clamp(threads, 1, 64));
    if (count == 1 || tInside > 0) {
        for (int i = 0; i < n; ++i) fn(i);
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex faultMutex;
    std::exception_ptr fault;
    auto run = [&] {
        // The caller and each pool thread count themselves as inside, so a nested ParallelFor in
        // fn runs inline.
        ++tInside;
        // Indices are claimed atomically, so each one runs exactly once. After a failure, no
        // further index starts.
        for (int i = next++; i < n && !failed; i = next++) {
            try {
                fn(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(faultMutex);
                // Only the first exception is kept; later ones are dropped.
                if (!fault) fault = std::current_exception();
                failed = true;
            }
        }
        --tInside;
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < count; ++t) {
        try {
            pool.emplace_back(run);
        } catch (...) {
            break; // the threads already there do the rest
        }
    }
    // The calling thread takes its own share of indices, so count threads run in all.
    run();
    // Every thread is joined before any rethrow, because run refers to this frame's locals.
    for (std::thread& t : pool) t.join();
    if (fault) std::rethrow_exception(fault);
}

void tblockingwaiter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a Wake that came before Wait. Clearing woken_ lets each Wait consume
    // one wake, and several Wakes made before it collapse into one.
    cv_.wait(lock, [this] { return woken_; });
    woken_ = false;
}

void tblockingwaiter::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    cv_.notify_one();
}

void RunBeside(const std::function<void()>& job, twaiter& waiter,
               const std::function<void()>& woken) {
    std::atomic<bool> done{false};
    std::exception_ptr fault;
    std::thread beside;
    const int inside = tInside;
    try {
        beside = std::thread([&, inside] {
            tInside = inside;
            try {
                job();
            } catch (...) {
                fault = std::current_exception();
            }
            done = true;
            waiter.Wake();
        });
    } catch (const std::system_error&) {
        // With no thread available, the job runs inline, woken is called once, and the job's
        // exception passes straight through.
        job();
        if (woken) woken();
        return;
    }
    std::exception_ptr watcherFault;
    for (bool last = false; !last;) {
        waiter.Wait();
        last = done;
        // After woken throws, the loop keeps waiting until the job ends, because the job refers to
        // this frame.
        if (!woken || watcherFault) continue;
        try {
            woken();
        } catch (...) {
            watcherFault = std::current_exception();
        }
    }
    beside.join();
    if (fault) std::rethrow_exception(fault);
    if (watcherFault) std::rethrow_exception(watcherFault);
}

struct tbackgroundjob::tstate {
    std::thread thread;
    std::exception_ptr fault;
};

tbackgroundjob::tbackgroundjob() = default;

bool tbackgroundjob::Start(std::function<void()> job) {
    // A second Start fails even after Join, because state_ stays set.
    if (state_) return false;
    auto state = std::make_unique<tstate>();
    tstate* s = state.get();
    const int inside = tInside;
    try {
        s->thread = std::thread([s, inside, job = std::move(job)] {
            tInside = inside;
            try {
                job();
            } catch (...) {
                s->fault = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    // state_ is set only once the thread runs, so a failed Start leaves nothing behind.
    state_ = std::move(state);
    return true;
}

void tbackgroundjob::Join() {
    if (!state_ || !state_->thread.joinable()) return;
    state_->thread.join();
    // The exchange clears the stored fault, so it is thrown only once.
    if (std::exception_ptr fault = std::exchange(state_->fault, nullptr))
        std::rethrow_exception(fault);
}

tbackgroundjob::~tbackgroundjob() {
    // Joining here keeps the thread from outliving the tstate it writes to.
    if (state_ && state_->thread.joinable()) state_->thread.join();
}
