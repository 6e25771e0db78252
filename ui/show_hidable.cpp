/*
 * Drives a panel through its show states. Show and Hide enter the animated state, start the
 * animation and leave the rest to a LateCall that polls the animator; without animation, or
 * without an animator, they reach the final state within the same call. Whether a panel shows is
 * read from its object's active flag, which SetCurrentShowState keeps in step with the state. A
 * list kept per world records the order of showing, and TopmostClosable reads it from the end.
 */
#include "ui/show_hidable.h"

#include "platform/engine/game_object.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/world.h"
#include "ui/late_call.h"

namespace {

// The panels of a world in the order they were last shown.
struct ShownOrder {
    std::vector<Engine::Handle<ShowHidable>> panels;
};

}  // namespace

ShowHidable* ShowHidable::TopmostClosable(Engine::World& world) {
    auto& panels = world.GetOrCreate<ShownOrder>().panels;
    // Hidden panels stay in the list, so each entry is tested. A panel in its hide animation is
    // still active and must be passed over, or a second back press would pick the closing panel
    // again.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        ShowHidable* panel = it->Get();
        if (panel && panel->closesOnBack && panel->Showing() && panel->GetGameObject().ActiveInHierarchy() &&
            panel->CurrentShowState() != ShowState::HideAnimation)
            return panel;
    }
    return nullptr;
}

const int ShowHidable::SHOW_HASH = Engine::Animator::StringToHash("Show");
const int ShowHidable::HIDE_HASH = Engine::Animator::StringToHash("Hide");

bool ShowHidable::Showing() const {
    return GetGameObject().ActiveSelf();
}

void ShowHidable::SetShowing(bool value) {
    if (GetGameObject().ActiveSelf() == value)
        return;
    // The flag changes before the handlers run, but SetCurrentShowState stores the new state after
    // they return, so a handler that reads CurrentShowState still sees the old one.
    GetGameObject().SetActive(value);
    if (ShowStateChanged.HasHandlers())
        ShowStateChanged.Invoke(*this);
}

void ShowHidable::SetCurrentShowState(ShowState value) {
    if (value == currentShowState)
        return;
    if ((value == ShowState::ShowAnimation || value == ShowState::Show) && !Showing())
        SetShowing(true);
    else if (value == ShowState::Hide && Showing())
        SetShowing(false);
    currentShowState = value;
}

void ShowHidable::OnEnable() {
    for (auto& object : dependObjects)
        if (auto* o = object.Get())
            o->SetActive(true);
}

void ShowHidable::OnDisable() {
    for (auto& object : dependObjects)
        if (auto* o = object.Get())
            o->SetActive(false);
}

void ShowHidable::DropPendingWait() {
    // A wait that was overtaken can never finish; remove it rather than leave it on the object.
    if (LateCall* pending = _pendingWait.Get())
        pending->Cancel();
    _pendingWait = {};
}

void ShowHidable::WaitForState(int hash, std::function<void()> finish) {
    Engine::Handle<Engine::Animator> animator = anim;
    LateCall* call = LateCall::Create(&GetGameObject());
    _pendingWait = Engine::HandleOf(call);
    call->Call(
        [animator, hash] {
            Engine::Animator* a = animator.Get();
            if (!a)
                return false;
            // The hash test keeps another state's progress from ending the wait. For a show
            // animation of 0.24 seconds, 0.99 is reached after about 0.238 seconds. If the
            // animator is gone, the condition stays false and finish is not called.
            const auto info = a->GetCurrentAnimatorStateInfo(0);
            return info.shortNameHash == hash && info.normalizedTime >= 0.99f;
        },
        [this, finish = std::move(finish)] {
            _pendingWait = {};  // finished: a show or hide started from the callbacks must not cancel it
            finish();
        });
}

void ShowHidable::Show(bool animate, std::function<void()> completed) {
    // A panel in its hide animation is still active, so showing it again before that ends throws
    // as well.
    if (Showing())
        throw Engine::InvalidOperation();
    auto& order = GetWorld().GetOrCreate<ShownOrder>().panels;
    // Drops dead entries and this panel's earlier one: with A and B listed in that order, showing
    // A again gives B, A.
    std::erase_if(order, [this](const Engine::Handle<ShowHidable>& p) { return !p || p.Get() == this; });
    order.push_back(Engine::HandleOf(this));
    DropPendingWait();
    SetCurrentShowState(ShowState::ShowAnimation);
    Engine::Animator* animator = anim.Get();
    if (animate && animator) {
        animator->Play(SHOW_HASH);
        WaitForState(SHOW_HASH, [this, completed = std::move(completed)] {
            SetCurrentShowState(ShowState::Show);
            OnShowCompleted();
            if (completed)
                completed();
        });
        return;
    }
    SetCurrentShowState(ShowState::Show);
    OnShowCompleted();
    if (completed)
        completed();
}

void ShowHidable::Hide(bool animate, std::function<void()> completed) {
    if (!Showing())
        throw Engine::InvalidOperation();
    // Hiding is allowed during the show animation; the show's wait is dropped here, so its
    // completed callback does not run.
    DropPendingWait();
    SetCurrentShowState(ShowState::HideAnimation);
    Engine::Animator* animator = anim.Get();
    if (animate && animator) {
        animator->Play(HIDE_HASH);
        WaitForState(HIDE_HASH, [this, completed = std::move(completed)] {
            SetCurrentShowState(ShowState::Hide);
            OnHideCompleted();
            if (completed)
                completed();
        });
        return;
    }
    SetCurrentShowState(ShowState::Hide);
    if (completed)
        completed();
}

void ShowHidable::ShowCommand() {
    Show(true, nullptr);
}

void ShowHidable::Exit() {
    Hide(true, nullptr);
}
