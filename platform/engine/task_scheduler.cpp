/*
 * Runs the frame tasks of components. Start wraps a coroutine in a TaskState and resumes it at
 * once; when it awaits, Suspend only notes the wait in the state, and Enqueue files the state in
 * the matching timer heap or list once control is back in Resume. RunFrame and RunEndOfFrame
 * gather the tasks whose wait is over and pass them to Resume again. A stopped or ended task goes
 * through Finish, while its leftover entries stay queued and are skipped by their finished flag or
 * an outdated serial.
 */
#include "platform/engine/task_scheduler.h"

#include <algorithm>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace Engine {

namespace task_detail {
void Suspend(TaskState& state, WaitKind kind, double until, std::function<bool()> condition,
             std::shared_ptr<TaskState> child) {
    state.scheduler->Suspend(state, kind, until, std::move(condition), std::move(child));
}

// An empty result lets the parent go on without waiting. It also occurs when the child ran to its
// end at once and its state is already freed, since the handle holds only a weak reference.
std::shared_ptr<TaskState> StartChild(TaskState& parent, Task child) {
    if (!parent.owner || !child.Valid())
        return {};
    return parent.scheduler->Start(*parent.owner, std::move(child)).State();
}

void ResumeParked(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> at) {
    state->scheduler->ResumeParked(state, at);
}
}  // namespace task_detail

TaskScheduler::~TaskScheduler() {
    // Owners stop their tasks when they are destroyed; free whatever is left without them.
    auto drop = [](const std::shared_ptr<TaskState>& state) {
        // One state can sit in a heap more than once, because Wake leaves the old entry behind;
        // the flag keeps its coroutine from being destroyed twice.
        if (state->finished)
            return;
        state->finished = true;
        if (auto coroutine = std::exchange(state->coroutine, {}))
            coroutine.destroy();
    };
    for (auto& s : _perFrame)
        drop(s);
    for (auto& s : _endOfFrame)
        drop(s);
    for (TimerHeap* heap : {&_scaledTimers, &_realTimers}) {
        while (!heap->empty()) {
            drop(heap->top().state);
            heap->pop();
        }
    }
}

TaskHandle TaskScheduler::Start(Component& owner, Task task) {
    if (!task.Valid())
        return {};
    // The refused coroutine never runs a line: its frame is freed when the task parameter goes out
    // of scope.
    if (!owner.IsAlive() || !owner.GetGameObject().ActiveInHierarchy()) {
        _log.Write("Frame task not started: object '" + owner.GetGameObject().Name() + "' is inactive");
        return {};
    }
    auto state = std::make_shared<TaskState>();
    state->coroutine = task.Release();
    // Awaiters reach the scheduler through this raw pointer, so it must be set before the first
    // resume.
    state->coroutine.promise().state = state.get();
    state->scheduler = this;
    state->owner = &owner;
    state->ownerLifetime = owner.GetLifetime();
    state->id = ++_nextId;
    state->self = state;
    // Must come before Resume: the task may end inside it, and Finish then asks the owner to
    // release a task it has to know already.
    owner.AdoptTask(state);
    ++_running;
    TaskHandle handle(state);
    Resume(state);
    return handle;
}

// Called from an awaiter while the task still counts as executing, so nothing is queued here;
// Resume does that after the coroutine has handed back control.
void TaskScheduler::Suspend(TaskState& state, WaitKind kind, double until, std::function<bool()> condition,
                            std::shared_ptr<TaskState> child) {
    state.wait = kind;
    state.condition = std::move(condition);
    state.child = std::move(child);
    // A wait begun in frame 10 can end in frame 11 at the earliest, even one of zero seconds.
    state.notBeforeFrame = _clock.FrameCount() + 1;
    switch (kind) {
        case WaitKind::ScaledTime:
            // Turns the duration into a deadline: 2 seconds awaited at time 5 gives 7.
            state.until = _clock.Time() + until;
            ++state.timerSerial;
            break;
        case WaitKind::RealTime:
            state.until = _clock.UnscaledTime() + until;
            ++state.timerSerial;
            break;
        default:
            state.until = until;
    }
}

bool TaskScheduler::OwnerAlive(const TaskState& state) const {
    // The lifetime is checked first because the owner is a raw pointer that may dangle once the
    // component is gone.
    auto life = state.ownerLifetime.lock();
    return life && life->alive && state.owner->GetGameObject().ActiveInHierarchy();
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& state) {
    // Cleared so that Enqueue can recognise a suspension that never went through Suspend.
    state->wait = WaitKind::None;
    state->executing = true;
    // A wait inside a sub-task must continue there: the task itself is suspended on that sub-task,
    // whose value does not exist yet. Taking the handle out makes later resumes go to the task
    // again unless a new one is set.
    if (auto at = std::exchange(state->resumeAt, {}))
        at.resume();
    else
        state->coroutine.resume();
    state->executing = false;
    // Asks the outer task even after resuming a sub-task, because a sub-task that ends transfers
    // control straight back to its caller within the same resume.
    if (state->coroutine.done()) {
        if (auto error = state->coroutine.promise().exception) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            _log.Write("Frame task failed: " + what);
        }
        // Stop was called while the task ran; now that it is suspended, its frame can be
        // destroyed.
        Finish(*state);
    } else if (state->stopRequested) {
        Finish(*state);
    } else {
        Enqueue(state);
    }
}

void TaskScheduler::Enqueue(const std::shared_ptr<TaskState>& state) {
    switch (state->wait) {
        case WaitKind::ScaledTime:
            _scaledTimers.push({state->until, ++_order, state->timerSerial, state});
            break;
        case WaitKind::RealTime:
            _realTimers.push({state->until, ++_order, state->timerSerial, state});
            break;
        case WaitKind::EndOfFrame:
            _endOfFrame.push_back(state);
            break;
        case WaitKind::Completion:  // held by its owner and by nothing here until the answer
            break;
        case WaitKind::None:  // suspended on something foreign: treat as the next frame
            state->wait = WaitKind::NextFrame;
            [[fallthrough]];
        // Next-frame, child and condition waits share one list, which RunFrame examines every
        // frame.
        default:
            _perFrame.push_back(state);
    }
}

// An answer counts only while the task is parked on a completion; one that comes when the task has
// ended, is running or waits for something else is dropped.
void TaskScheduler::ResumeParked(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> at) {
    if (!state || state->finished || state->executing || state->wait != WaitKind::Completion)
        return;
    if (!OwnerAlive(*state)) {
        Stop(state);
        return;
    }
    state->resumeAt = at;
    Resume(state);
}

void TaskScheduler::Stop(const std::shared_ptr<TaskState>& state) {
    if (!state || state->finished)
        return;
    // A running coroutine must not have its frame destroyed beneath it, which would happen when a
    // task stops itself.
    if (state->executing) {
        state->stopRequested = true;  // freed once it reaches its next wait
        return;
    }
    Finish(*state);
}

// Cuts a timed wait short; tasks in other waits are left alone. The earliest-frame rule still
// holds, so a wait begun in this frame ends in the next one at the soonest.
void TaskScheduler::Wake(const TaskHandle& task) {
    auto state = task.State();
    if (!state || state->finished || state->executing)
        return;
    TimerHeap* heap = state->wait == WaitKind::ScaledTime ? &_scaledTimers
                      : state->wait == WaitKind::RealTime ? &_realTimers
                                                          : nullptr;
    if (!heap)
        return;
    state->until = state->wait == WaitKind::ScaledTime ? _clock.Time() : _clock.UnscaledTime();
    ++state->timerSerial;  // the entry of the old deadline is now stale
    // The heap cannot remove an entry from its middle, so a second one is added. If the old entry
    // carries serial 3, the state now says 4 and PopDue discards the old one when it surfaces.
    heap->push({state->until, ++_order, state->timerSerial, state});
}

void TaskScheduler::Finish(TaskState& state) {
    if (state.finished)
        return;
    // Set before anything is torn down, so that a Stop coming from a destructor below returns at
    // once.
    state.finished = true;
    --_running;
    state.condition = nullptr;
    state.child.reset();
    // Taken out before the owner lets go of the task, since that may drop the last reference to
    // the state.
    auto coroutine = std::exchange(state.coroutine, {});
    auto life = state.ownerLifetime.lock();
    if (life && life->alive)
        state.owner->ReleaseTask(&state);
    // Destroying the frame runs its locals' destructors; the state may be freed by now.
    if (coroutine)
        coroutine.destroy();
}

// Moves the tasks whose deadline has passed into ready, in heap order, and discards entries that
// are finished or outdated.
void TaskScheduler::PopDue(TimerHeap& heap, double now, std::int64_t frame,
                           std::vector<std::shared_ptr<TaskState>>& ready) {
    _scratch.clear();
    while (!heap.empty() && heap.top().until <= now) {
        TimerEntry entry = heap.top();
        heap.pop();
        if (entry.state->finished || entry.serial != entry.state->timerSerial)
            continue;
        // Due by time but begun in this frame. It is set aside until the loop ends, because pushed
        // back right away it would be popped again without end.
        if (entry.state->notBeforeFrame > frame) {
            _scratch.push_back(std::move(entry.state));
            continue;
        }
        ready.push_back(std::move(entry.state));
    }
    for (auto& s : _scratch)
        heap.push({s->until, ++_order, s->timerSerial, std::move(s)});
    _scratch.clear();
}

// Works in two phases: first it collects what is due, then it resumes it, scaled timers before
// real ones and the per-frame list last. A child that ends in the second phase therefore releases
// its waiting parent in the next frame.
void TaskScheduler::RunFrame() {
    const std::int64_t frame = _clock.FrameCount();
    _ready.clear();
    PopDue(_scaledTimers, _clock.Time(), frame, _ready);
    PopDue(_realTimers, _clock.UnscaledTime(), frame, _ready);

    std::vector<std::shared_ptr<TaskState>> waiting;
    waiting.swap(_waitingScratch);
    waiting.swap(_perFrame);  // _perFrame takes the spare storage, waiting holds this frame's list
    for (auto& state : waiting) {
        if (state->finished)
            continue;
        if (state->notBeforeFrame > frame) {
            _perFrame.push_back(std::move(state));
            continue;
        }
        if (!OwnerAlive(*state)) {
            Stop(state);
            continue;
        }
        bool due = false;
        switch (state->wait) {
            case WaitKind::Child:
                // A child that failed or was stopped also counts as finished, so the parent goes
                // on in those cases too.
                due = !state->child || state->child->finished;
                break;
            case WaitKind::Condition:
                // The condition is the task's own code, so a standard exception from it ends that
                // task just as one thrown in its body would.
                try {
                    due = !state->condition || state->condition();
                } catch (const std::exception& e) {
                    _log.Write(std::string("Frame task failed: ") + e.what());
                    Stop(state);
                    continue;
                }
                break;
            // A next-frame wait has nothing more to check once the frame test above has passed.
            default:
                due = true;
        }
        if (due) {
            _ready.push_back(std::move(state));
        } else {
            _perFrame.push_back(std::move(state));
        }
    }

    waiting.clear();
    _waitingScratch.swap(waiting);

    // Resuming may start and finish other tasks; work on a list of its own.
    std::vector<std::shared_ptr<TaskState>> ready;
    ready.swap(_readyScratch);
    ready.swap(_ready);
    for (auto& state : ready) {
        // Checked again because a task resumed earlier in this loop may have stopped this one or
        // deactivated its owner.
        if (state->finished)
            continue;
        if (!OwnerAlive(*state)) {
            Stop(state);
            continue;
        }
        Resume(state);
    }
    // Emptied but handed back with its capacity, so later frames can reuse the storage.
    ready.clear();
    _readyScratch.swap(ready);
}

void TaskScheduler::RunEndOfFrame() {
    std::vector<std::shared_ptr<TaskState>> waiting;
    // Takes the list away first: a task that awaits the end of the frame again lands in the fresh
    // list and runs at the next call, not in this loop.
    waiting.swap(_endOfFrame);
    for (auto& state : waiting) {
        if (state->finished)
            continue;
        if (!OwnerAlive(*state)) {
            Stop(state);
            continue;
        }
        Resume(state);
    }
}

// Gives a point on the scaled game clock, not a remaining duration; empty means that no timer is
// queued.
std::optional<double> TaskScheduler::NextScaledWake() const {
    // Entries of finished tasks may linger at the top; they only make the guess early.
    if (_scaledTimers.empty())
        return std::nullopt;
    return _scaledTimers.top().until;
}

// The same for waits in real time, measured on the unscaled clock, so the two results must not be
// compared directly.
std::optional<double> TaskScheduler::NextRealWake() const {
    if (_realTimers.empty())
        return std::nullopt;
    return _realTimers.top().until;
}

}  // namespace Engine
