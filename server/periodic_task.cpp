/*
 * Waits for the interval or the stop flag, whichever comes first, and runs the task with the mutex
 * released.
 */
#include "server/periodic_task.h"

namespace Tavrin::Server {

// The thread must stay the last member, since Run uses the others at once.
PeriodicTask::PeriodicTask(std::chrono::milliseconds interval, std::function<void()> task)
    : _interval(interval), _task(std::move(task)), _thread([this] { Run(); }) {}

PeriodicTask::~PeriodicTask() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void PeriodicTask::Run() {
    std::unique_lock lock(_mutex);
    while (!_wake.wait_for(lock, _interval, [this] { return _stopping; })) {
        lock.unlock();
        try {
            _task();
        } catch (...) {
        }
        lock.lock();
    }
}

}  // namespace Tavrin::Server
