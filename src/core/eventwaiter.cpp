// teventwaiter: a nested event loop that a queued call from the job quits.
#include "core/eventwaiter.h"

teventwaiter::teventwaiter(QEventLoop::ProcessEventsFlags flags) : flags_(flags) {}

void teventwaiter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!woken_) {
        lock.unlock();
        // A wake from now on posts a quit this loop receives.
        QEventLoop loop;
        loop_ = &loop;
        const int code = loop.exec(flags_);
        loop_ = nullptr;
        lock.lock();
        // The application is leaving and its loops no longer run: blocked.
        if (code != 0) cv_.wait(lock, [this] { return woken_; });
    }
    woken_ = false;
}

void teventwaiter::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    cv_.notify_one();
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            if (loop_) loop_->quit();
        },
        Qt::QueuedConnection);
}
