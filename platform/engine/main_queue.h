#pragma once
// The queue through which outside services reach the main thread: their callbacks are posted
// here from any thread, and the main loop drains it before Update, so game state is touched on
// the main thread only.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class MainQueue {
  public:
    void Post(std::function<void()> callback);
    // Runs what was posted before the call; callbacks posted while draining wait for the next drain.
    std::size_t Drain();
    bool Empty() const;
    // Called after each post, on the posting thread: lets a main loop that sleeps while nothing
    // happens wake up for the callback. Null for none.
    void SetWake(std::function<void()> wake);

  private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
    std::function<void()> _wake;
    std::atomic<bool> _hasPending{false};  // lets an empty drain skip the lock
};

}  // namespace Engine
