#pragma once
// The base of every panel: owns the panel's visibility (its object's own active flag), plays its
// "Show" and "Hide" animations and tells the caller when they have finished, tracks the four
// show states, and switches a list of other objects on and off with the panel. Showing a panel
// that shows, or hiding one that is hidden, is a programming error. Lives on the panel's object.
// Derived panels that override Show, Hide, OnEnable or OnDisable call the base version.

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "ui/i_show_hideable.h"

namespace Engine {
class Animator;
}
class LateCall;

class ShowHidable : public Engine::Component, public IShowHideable {
  public:
    static const int SHOW_HASH;
    static const int HIDE_HASH;

    Engine::Handle<Engine::Animator> anim;
    std::vector<Engine::Handle<Engine::GameObject>> dependObjects;

    bool Showing() const override;
    ShowState CurrentShowState() const override { return currentShowState; }
    void Show(bool animate, std::function<void()> completed) override;
    void Hide(bool animate, std::function<void()> completed) override;

    // For binding to controls: an animated show, and the public close operation.
    void ShowCommand();
    void Exit();

    // False for panels that the back key must not close (the busy indicator, a table's own
    // controls that stay up).
    bool closesOnBack = true;
    // The panel shown last of those that are up and close on the back key, or none.
    static ShowHidable* TopmostClosable(Engine::World& world);

  protected:
    virtual void OnShowCompleted() {}
    virtual void OnHideCompleted() {}
    void OnEnable() override;
    void OnDisable() override;

    void SetShowing(bool value);
    void SetCurrentShowState(ShowState value);

  private:
    // Waits until the animator's state on layer 0 is `hash` at normalized time 0.99 or more.
    void WaitForState(int hash, std::function<void()> finish);
    void DropPendingWait();

    ShowState currentShowState = ShowState::Hide;
    Engine::Handle<LateCall> _pendingWait;
};
