#pragma once
// Runs a task on a thread of its own every interval until destroyed: upkeep that no request should
// wait for, such as sweeping expired tickets. What the task throws is dropped, so that a database
// briefly away does not end the upkeep. Owned by TavrinServer.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Tavrin::Server {

class PeriodicTask {
  public:
    PeriodicTask(std::chrono::milliseconds interval, std::function<void()> task);
    // Waits for a run in progress to end.
    ~PeriodicTask();
    PeriodicTask(const PeriodicTask&) = delete;
    PeriodicTask& operator=(const PeriodicTask&) = delete;

  private:
    void Run();

    std::chrono::milliseconds _interval;
    std::function<void()> _task;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace Tavrin::Server
