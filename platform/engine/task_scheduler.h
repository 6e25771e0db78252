#pragma once
// Runs the frame tasks of one world: resumes each one when its wait is over, in the frame pass
// that follows Update, and stops those whose owner is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

#include "platform/engine/fwd.h"
#include "platform/engine/task.h"

namespace Engine {

class TaskScheduler {
  public:
    TaskScheduler(Clock& clock, Log& log) : _clock(clock), _log(log) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task until its first wait; an owner whose object is inactive cannot start one.
    TaskHandle Start(Component& owner, Task task);
    void Stop(const std::shared_ptr<TaskState>& state);
    // Ends a task's timed wait now: it resumes in the next frame pass (never in the frame its
    // wait began). Lets a task sleep until a deadline and still react at once to an event,
    // without checking a condition every frame. Other waits are left alone.
    void Wake(const TaskHandle& task);

    // Resumes every task whose wait is over. Called once per frame, after Update.
    void RunFrame();
    // Resumes the tasks that wait for the end of the frame, after drawing.
    void RunEndOfFrame();

    std::size_t RunningCount() const { return _running; }
    // The earliest game time at which a timed wait ends, if any; lets a headless run skip idle time.
    std::optional<double> NextScaledWake() const;
    // The same for the waits in real (unscaled) time.
    std::optional<double> NextRealWake() const;
    // True when some task waits for the next frame, a condition or another task.
    bool HasPerFrameWaits() const { return !_perFrame.empty() || !_endOfFrame.empty(); }

    // Resumes a task parked on a completion now, inside the caller's frame, at `at` (the innermost
    // sub-task that waits); stops it instead when its owner was destroyed or deactivated.
    void ResumeParked(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> at);

    // Called by task awaitables.
    void Suspend(TaskState& state, WaitKind kind, double until, std::function<bool()> condition,
                 std::shared_ptr<TaskState> child);

  private:
    struct TimerEntry {
        double until;
        std::uint64_t order;
        std::uint64_t serial;
        std::shared_ptr<TaskState> state;
        bool operator>(const TimerEntry& other) const {
            return until != other.until ? until > other.until : order > other.order;
        }
    };
    using TimerHeap = std::priority_queue<TimerEntry, std::vector<TimerEntry>, std::greater<>>;

    void Resume(const std::shared_ptr<TaskState>& state);
    void Enqueue(const std::shared_ptr<TaskState>& state);
    void Finish(TaskState& state);
    bool OwnerAlive(const TaskState& state) const;
    void PopDue(TimerHeap& heap, double now, std::int64_t frame,
                std::vector<std::shared_ptr<TaskState>>& ready);

    Clock& _clock;
    Log& _log;
    std::uint64_t _nextId = 0;
    std::uint64_t _order = 0;
    std::size_t _running = 0;
    TimerHeap _scaledTimers;
    TimerHeap _realTimers;
    std::vector<std::shared_ptr<TaskState>> _perFrame;
    std::vector<std::shared_ptr<TaskState>> _endOfFrame;
    std::vector<std::shared_ptr<TaskState>> _ready;
    std::vector<std::shared_ptr<TaskState>> _scratch;
    // Spare storage for the lists a frame pass works on, kept so a pass allocates nothing.
    std::vector<std::shared_ptr<TaskState>> _waitingScratch;
    std::vector<std::shared_ptr<TaskState>> _readyScratch;
};

}  // namespace Engine
