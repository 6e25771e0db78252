#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/main_queue.h"

// The way back from the network thread to a world's main queue that may be gone by the time an
// answer arrives: the adapter that owns the link cuts it when it is destroyed (before its world's
// queue), and later posts are dropped. Shared between the adapter and its requests in flight.
class MainQueueLink {
  public:
    static std::shared_ptr<MainQueueLink> Make(Engine::MainQueue& queue) {
        return std::make_shared<MainQueueLink>(queue);
    }
    explicit MainQueueLink(Engine::MainQueue& queue) : _queue(&queue) {}

    // From any thread; false when the queue is gone.
    bool Post(std::function<void()> callback) {
        std::lock_guard lock(_mutex);
        if (!_queue)
            return false;
        _queue->Post(std::move(callback));
        return true;
    }
    void Cut() {
        std::lock_guard lock(_mutex);
        _queue = nullptr;
    }

  private:
    std::mutex _mutex;
    Engine::MainQueue* _queue;
};
