#pragma once
// Frame tasks: C++20 coroutines owned by a component. Inside one, co_await
//   WaitForSeconds{s}          game time (scaled)
//   WaitForSecondsRealtime{s}  real time
//   NextFrame{}                the next frame
//   WaitUntil{condition}       a condition checked once per frame
//   WaitForEndOfFrame{}        after this frame has been drawn
//   someTask() / handle        another task, which runs to its end first
//   Completion<T>{...}         an outside service's answer (completion.h), resumed at once
//   someSubTask()              a step written as a coroutine of its own (sub_task.h)
// A task runs synchronously until its first wait when started. It stops when its owner's
// object is deactivated or destroyed and never resumes on a dead owner. An exception thrown
// inside it is logged and ends that task only.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/fwd.h"
#include "platform/engine/handle.h"

namespace Engine {

// Completion: parked outside every frame list until an answer resumes it (completion.h).
enum class WaitKind { None, NextFrame, ScaledTime, RealTime, Condition, Child, EndOfFrame, Completion };

class Task {
  public:
    struct promise_type {
        TaskState* state = nullptr;
        std::exception_ptr exception;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (_handle)
                _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (_handle)
            _handle.destroy();
    }

    bool Valid() const { return static_cast<bool>(_handle); }
    CoroutineHandle Release() { return std::exchange(_handle, {}); }

    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

  private:
    explicit Task(CoroutineHandle handle) : _handle(handle) {}
    CoroutineHandle _handle;
};

// The scheduler's record of one started task.
struct TaskState {
    Task::CoroutineHandle coroutine;
    TaskScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::weak_ptr<Lifetime> ownerLifetime;
    std::uint64_t id = 0;
    std::weak_ptr<TaskState> self;  // lets an answer that arrives later find the task, if it lives

    WaitKind wait = WaitKind::None;
    double until = 0;
    std::uint64_t timerSerial = 0;  // tells a timer entry of the current wait from stale ones
    std::int64_t notBeforeFrame = 0;
    std::function<bool()> condition;
    std::shared_ptr<TaskState> child;
    // Where the next resume goes when the wait began inside a sub-task rather than the task itself.
    std::coroutine_handle<> resumeAt;

    bool executing = false;
    bool stopRequested = false;
    bool finished = false;
};

// A reference to a started task: ask whether it still runs, stop it, or co_await it.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> state) : _state(std::move(state)) {}
    bool IsRunning() const {
        auto s = _state.lock();
        return s && !s->finished;
    }
    std::shared_ptr<TaskState> State() const { return _state.lock(); }

    struct Awaiter;
    Awaiter operator co_await() const;

  private:
    std::weak_ptr<TaskState> _state;
};

namespace task_detail {
// Registers the current wait of a suspended task; defined in task_scheduler.cpp.
void Suspend(TaskState& state, WaitKind kind, double until, std::function<bool()> condition,
             std::shared_ptr<TaskState> child);
// Starts a child task on the same owner; returns its state (finished if it ran to the end at once).
std::shared_ptr<TaskState> StartChild(TaskState& parent, Task child);
// Resumes a task parked on a completion at `at`; ends it instead when its owner is gone.
void ResumeParked(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> at);
}  // namespace task_detail

// Ends in the first frame pass at or after the wait's end, never in the frame it began.
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const {
        task_detail::Suspend(*h.promise().state, WaitKind::ScaledTime, seconds, {}, {});
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const {
        task_detail::Suspend(*h.promise().state, WaitKind::RealTime, seconds, {}, {});
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const {
        task_detail::Suspend(*h.promise().state, WaitKind::NextFrame, 0, {}, {});
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const {
        task_detail::Suspend(*h.promise().state, WaitKind::EndOfFrame, 0, {}, {});
    }
    void await_resume() const noexcept {}
};

// Checked first in the frame after the wait begins, then once per frame until it holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const {
        task_detail::Suspend(*h.promise().state, WaitKind::Condition, 0, condition, {});
    }
    void await_resume() const noexcept {}
};

struct Task::ChildAwaiter {
    Task child;
    std::shared_ptr<TaskState> started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::CoroutineHandle h) {
        started = task_detail::StartChild(*h.promise().state, std::move(child));
        if (!started || started->finished)
            return false;  // ran to its end at once: go on
        task_detail::Suspend(*h.promise().state, WaitKind::Child, 0, {}, started);
        return true;
    }
    void await_resume() const noexcept {}
};

inline Task::ChildAwaiter Task::operator co_await() && {
    return ChildAwaiter{std::move(*this), {}};
}

struct TaskHandle::Awaiter {
    std::shared_ptr<TaskState> target;
    bool await_ready() const noexcept { return !target || target->finished; }
    void await_suspend(Task::CoroutineHandle h) const {
        task_detail::Suspend(*h.promise().state, WaitKind::Child, 0, {}, target);
    }
    void await_resume() const noexcept {}
};

inline TaskHandle::Awaiter TaskHandle::operator co_await() const {
    return Awaiter{_state.lock()};
}

}  // namespace Engine
