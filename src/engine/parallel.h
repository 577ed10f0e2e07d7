// Work spread over threads: the engine's thread count, ParallelFor over
// indices, and one job run beside a thread that waits for it.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Threads the engine's work may spread over (1 = the calling thread only, the
// default); clamped to 1..64. No result depends on it.
void SetEngineThreads(int count);
int EngineThreads();

// Calls fn(i) once for every i in [0, n), on the calling thread and up to
// threads - 1 others (EngineThreads() without `threads`), indices handed out
// in increasing order. Inline, one index after the other, when called from
// inside the fn of another ParallelFor that spread: nesting never multiplies
// the threads. After an exception no more indices start; once the running
// ones end, the first exception reaches the caller. A thread that cannot be
// started leaves its share to the others.
void ParallelFor(int n, const std::function<void(int)>& fn);
void ParallelFor(int n, int threads, const std::function<void(int)>& fn);

// True inside the fn of a ParallelFor that spread over several threads.
bool InParallelWork();

// True when ParallelFor(n, fn) called here would spread over several threads:
// n and the engine's count above 1, and not inside another's fn.
bool ParallelSpreads(int n);

// Calls fn(first, end) over consecutive bands [first, end) that together
// cover the rows [0, rows) once, spread as ParallelFor spreads: as many bands
// as the engine's count allows while each holds at least minRows rows (one
// band for fewer than 2 * minRows rows), their sizes differing by one at most.
void ParallelRows(int rows, int minRows, const std::function<void(int, int)>& fn);

// How a thread waits for a job beside it. Wait returns once Wake has been
// called since Wait last returned (at once if it has); Wake may be called
// from any thread. A window's waiter runs its events while it waits.
class twaiter {
public:
    virtual ~twaiter() = default;
    virtual void Wait() = 0;
    virtual void Wake() = 0;
};

// A waiter that blocks the thread until woken.
class tblockingwaiter final : public twaiter {
public:
    void Wait() override;
    void Wake() override;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
};

// Runs `job` on a thread of its own while the calling thread waits through
// `waiter`, calling `woken` there after every wake (the job wakes the waiter
// to report progress, and the waiter is woken once more when the job ends).
// The job's thread counts as the caller's: its own ParallelFor spreads unless
// the caller runs inside another's fn. The
// job's exception, else `woken`'s first, reaches the caller once the job has
// ended. With no thread to be had, the job runs on the calling thread.
void RunBeside(const std::function<void()>& job, twaiter& waiter,
               const std::function<void()>& woken = {});

// A job started on a thread of its own that the caller joins later, for work
// that runs while the caller goes on (a picture decoded ahead). Like
// RunBeside's, the job's thread counts as the caller's. Join waits for it and
// passes on its exception; the destructor waits and drops the exception.
class tbackgroundjob {
public:
    tbackgroundjob();
    ~tbackgroundjob();
    tbackgroundjob(const tbackgroundjob&) = delete;
    tbackgroundjob& operator=(const tbackgroundjob&) = delete;

    // Starts `job`; false, with nothing run, when no thread can be had or a
    // job was started already.
    bool Start(std::function<void()> job);
    // Returns once the job has ended (at once when none was started).
    void Join();

private:
    struct tstate;
    std::unique_ptr<tstate> state_;
};
