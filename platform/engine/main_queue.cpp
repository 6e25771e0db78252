/*
 * Carries callbacks from posting threads to the thread that calls Drain, in posting order.
 */
#include "platform/engine/main_queue.h"

namespace Engine {

void MainQueue::Post(std::function<void()> callback) {
    if (!callback)
        return;
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(callback));
    _hasPending.store(true, std::memory_order_release);
    // Under the lock, so that SetWake(nullptr) returning means no wake is running.
    if (_wake)
        _wake();
}

// The wake function runs with the mutex held, so it must not call back into this queue, or it
// would deadlock.
void MainQueue::SetWake(std::function<void()> wake) {
    std::lock_guard lock(_mutex);
    _wake = std::move(wake);
}

std::size_t MainQueue::Drain() {
    if (!_hasPending.load(std::memory_order_acquire))
        return 0;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Taking the whole list lets callbacks run unlocked, so they may call Post themselves.
        batch.swap(_pending);
        _hasPending.store(false, std::memory_order_relaxed);
    }
    for (auto& callback : batch)
        callback();
    return batch.size();
}

bool MainQueue::Empty() const {
    std::lock_guard lock(_mutex);
    return _pending.empty();
}

}  // namespace Engine
