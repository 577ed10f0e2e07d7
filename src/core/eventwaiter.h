// A waiter that runs the thread's Qt events while it waits for work done on
// another thread, woken through the event queue: nothing polls.
#pragma once

#include "engine/parallel.h"

#include <QEventLoop>
#include <QObject>

#include <condition_variable>
#include <mutex>

// Made and waited on by a thread running a Qt event loop (the windows'); the
// events `flags` allow run while it waits.
class teventwaiter final : public twaiter {
public:
    explicit teventwaiter(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    void Wait() override;
    void Wake() override;

private:
    QEventLoop::ProcessEventsFlags flags_;
    QObject context_; // lives on the waiting thread; queued wakes die with it
    std::mutex mutex_;
    std::condition_variable cv_; // once the application is leaving
    bool woken_ = false;
    QEventLoop* loop_ = nullptr; // the loop Wait runs, on the waiting thread only
};
