// teventwaiter: a nested event loop that a queued call from the job quits.
#include "core/eventwaiter.h"

teventwaiter::teventwaiter(QEventLoop::ProcessEventsFlags flags) : flags_(flags) {}

void teventwaiter::Wait() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (woken_) {
                woken_ = false;
                return;
            }
        }
        // A wake from now on posts a quit this loop receives.
        QEventLoop loop;
        loop_ = &loop;
        loop.exec(flags_);
        loop_ = nullptr;
    }
}

void teventwaiter::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            if (loop_) loop_->quit();
        },
        Qt::QueuedConnection);
}
