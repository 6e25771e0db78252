#pragma once
#include "platform/engine/task.h"

namespace Tavrin {

// Thrown out of a guarded wait to end the frame task that waited: the task catches it at its
// top and returns. Deliberately not a std::exception, so that no handler of failures takes it
// for one.
struct RoutineEnded {};

// A wait of a frame task owned by Owner, a component, after which the task goes on only while
// its owner is active and enabled and the owner's guard does not say the task is done;
// otherwise the task ends there. A wait of 0 seconds does not suspend: it only asks, and a task
// it ends stops at once at that point. After a real wait the task can only end by unwinding
// (RoutineEnded). The guard runs where the task would go on, so whatever it does on the way
// (settling a round whose banker has gone) happens inside the task.
template <class Owner>
class GuardedWait {
  public:
    using Guard = bool (Owner::*)();

    GuardedWait(Owner& owner, Guard done, double seconds) : _owner(owner), _done(done), _seconds(seconds) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(Engine::Task::CoroutineHandle task) const {
        if (_seconds > 0) {
            Engine::WaitForSeconds{_seconds}.await_suspend(task);
            return true;
        }
        if (!Done())
            return false;
        // Suspended with no wait and stopped, the task is freed instead of resumed.
        _owner.StopCoroutine(Engine::TaskHandle(task.promise().state->self));
        return true;
    }
    void await_resume() const {
        if (_seconds > 0 && Done())
            throw RoutineEnded{};
    }

  private:
    bool Done() const { return !_owner.IsActiveAndEnabled() || (_owner.*_done)(); }

    Owner& _owner;
    Guard _done;
    double _seconds;
};

}  // namespace Tavrin
