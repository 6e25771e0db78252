#pragma once
// A fixed set of threads with a bounded queue, for work too slow for a transport thread (password
// hashing, the database). Posting never blocks: when the queue is full the caller is told so and refuses the
// request. The destructor runs what is queued, then joins. Owned by HttpServer.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Tavrin::Server {

class WorkPool {
  public:
    // `threads` run at once; up to `queue` more wait.
    WorkPool(int threads, std::size_t queue);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // False, running nothing, when `queue` tasks already wait.
    bool TryPost(std::function<void()> task);

    // The processors this process may run on (fewer than the machine's under taskset).
    static int Processors();

  private:
    void Run();

    std::size_t _limit;
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _queue;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace Tavrin::Server
