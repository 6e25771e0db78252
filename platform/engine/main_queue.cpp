#include "platform/engine/main_queue.h"

namespace Engine {

void MainQueue::Post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(callback));
}

std::size_t MainQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        batch.swap(_pending);
    }
    for (auto& callback : batch) callback();
    return batch.size();
}

bool MainQueue::Empty() const {
    std::lock_guard lock(_mutex);
    return _pending.empty();
}

}  // namespace Engine
