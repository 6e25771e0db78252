/*
 * Worker threads take tasks from one deque in the order they were posted. The mutex guards the
 * deque and the stopping flag and is released while a task runs, so that tasks run side by side
 * and posting stays quick.
 */
#include "server/work_pool.h"

#include <sched.h>

#include <algorithm>

namespace Tavrin::Server {

WorkPool::WorkPool(int threads, std::size_t queue) : _limit(queue) {
    for (int i = 0; i < std::max(1, threads); ++i)
        _threads.emplace_back([this] { Run(); });
}

WorkPool::~WorkPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _ready.notify_all();
    for (auto& thread : _threads)
        thread.join();
}

bool WorkPool::TryPost(std::function<void()> task) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping || _queue.size() >= _limit)
            return false;
        _queue.push_back(std::move(task));
    }
    _ready.notify_one();
    return true;
}

int WorkPool::Processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void WorkPool::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(_mutex);
            _ready.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // The wait ends on a task or on the stopping flag, so an empty queue here means
            // stopping; a stopping pool with tasks left goes on taking them.
            if (_queue.empty())
                return;
            task = std::move(_queue.front());
            _queue.pop_front();
        }
        task();
    }
}

}  // namespace Tavrin::Server
