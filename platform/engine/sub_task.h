#pragma once
// A step of a frame task written as a coroutine of its own, so that a flow of several requests
// reads top to bottom and shares its steps:
//   SubTask<int> Step(std::string id) { auto answer = co_await Completion<...>{...}; co_return 1; }
//   Task Flow() { int value = co_await Step("a"); ... }
// It starts when awaited and runs inside the awaiting task, at once (no frame passes between the
// two), with the task's owner; its value comes back from the co_await. Inside one, await
// completions and other sub-tasks only: the frame waits (seconds, next frame) belong to tasks.
// When the task ends early (its owner is gone) the step's frame is freed with it. Take parameters
// by value: the step may run long after the caller's arguments are gone.
// GCC 12 destroys some temporaries of a co_await expression twice: a braced value, a lambda or a
// conditional expression given as an argument there. Name such values first, then await.

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/engine/task.h"

namespace Engine {

template <class T>
class SubTask {
  public:
    struct promise_type {
        TaskState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::optional<T> value;
        std::exception_ptr exception;

        SubTask get_return_object() {
            return SubTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> done) noexcept {
                return done.promise().continuation;
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        template <class U>
        void return_value(U&& result) {
            value.emplace(std::forward<U>(result));
        }
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    SubTask(SubTask&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    SubTask& operator=(SubTask&&) = delete;
    SubTask(const SubTask&) = delete;
    ~SubTask() {
        if (_handle)
            _handle.destroy();
    }

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> caller) noexcept {
        _handle.promise().state = caller.promise().state;
        _handle.promise().continuation = caller;
        return _handle;
    }
    T await_resume() {
        if (auto error = _handle.promise().exception)
            std::rethrow_exception(error);
        return std::move(*_handle.promise().value);
    }

  private:
    explicit SubTask(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// A task that runs `step` and hands its value to `completed`, if any: how an operation with a
// callback starts a flow written as sub-tasks,
//   owner.StartCoroutine(Reported(Flow(id), std::move(completed)));
template <class T>
Task Reported(SubTask<T> step, std::type_identity_t<std::function<void(const T&)>> completed) {
    const T value = co_await step;
    if (completed)
        completed(value);
}

}  // namespace Engine
