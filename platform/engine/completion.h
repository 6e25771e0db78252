#pragma once
// The answer of an outside service, awaited inside a frame task:
//   T answer = co_await Engine::Completion<T>([&](auto deliver) { service.Ask(..., deliver); });
// `start` sends the request with a callback; the service calls it once, on the main thread (its
// world's main queue), and the task resumes right there, inside that frame, at the innermost
// sub-task that waits. A task whose owner is destroyed or deactivated meanwhile ends instead of
// resuming, and an answer that comes after that (or after the world is gone) is dropped without
// touching the task: the callback holds only a small shared slot and a weak reference.
// An answer given inside `start` itself goes on without suspending.

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/task.h"

namespace Engine {

template <class T>
class Completion {
  public:
    using Deliver = std::function<void(T answer)>;
    explicit Completion(std::function<void(Deliver)> start) : _start(std::move(start)) {}
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    ~Completion() {
        // The frame goes away: a late answer must find no one to resume.
        if (_slot)
            _slot->task.reset();
    }

    bool await_ready() const noexcept { return false; }

    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> waiting) {
        TaskState& state = *waiting.promise().state;
        _slot = std::make_shared<Slot>();
        _slot->at = waiting;
        _start([slot = _slot](T answer) { Slot::Arrive(slot, std::move(answer)); });
        if (_slot->answer)
            return false;
        task_detail::Suspend(state, WaitKind::Completion, 0, {}, {});
        _slot->task = state.self;
        _slot->parked = true;
        return true;
    }

    T await_resume() { return std::move(*_slot->answer); }

  private:
    struct Slot {
        std::optional<T> answer;
        std::weak_ptr<TaskState> task;
        std::coroutine_handle<> at;
        bool parked = false;

        static void Arrive(const std::shared_ptr<Slot>& slot, T answer) {
            if (slot->answer)
                return;  // a service that answers twice: the first answer counts
            slot->answer.emplace(std::move(answer));
            if (!slot->parked)
                return;
            if (auto state = slot->task.lock(); state && !state->finished)
                task_detail::ResumeParked(state, slot->at);
        }
    };

    std::function<void(Deliver)> _start;
    std::shared_ptr<Slot> _slot;
};

}  // namespace Engine
