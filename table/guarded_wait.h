#pragma once
#include "platform/engine/task.h"

namespace Tavrin {

// Thrown out of a guarded wait to end the frame task that waited: the task catches it at its
// top and returns. Deliberately not a std::exception, so that no handler of failures takes it
// for one.
struct RoutineEnded {};

// A wait of a frame task owned by Owner, a component, after which the task goes on only while
// its owner is active and enabled and the owner's guard does not say the task is done;
// otherwise the task ends there (RoutineEnded). A wait of 0 seconds does not suspend: it only
// asks. The guard runs where the task would go on, so whatever it does on the way (settling a
// round whose banker has gone) happens inside the task.
template <class Owner>
class GuardedWait {
  public:
    using Guard = bool (Owner::*)();

    GuardedWait(Owner& owner, Guard done, double seconds) : _owner(owner), _done(done), _seconds(seconds) {}

    bool await_ready() const noexcept { return _seconds <= 0; }
    void await_suspend(Engine::Task::CoroutineHandle task) const {
        Engine::WaitForSeconds{_seconds}.await_suspend(task);
    }
    void await_resume() const {
        if (!_owner.IsActiveAndEnabled() || (_owner.*_done)())
            throw RoutineEnded{};
    }

  private:
    Owner& _owner;
    Guard _done;
    double _seconds;
};

}  // namespace Tavrin
