#pragma once
// What every panel offers its callers: whether it shows, its show state, and show and hide with
// an optional animation and a callback when they have finished.

#include <functional>

#include "platform/engine/event.h"
#include "ui/show_state.h"

class IShowHideable {
  public:
    virtual ~IShowHideable() = default;

    // Raised with the panel when it switches its own object between active and inactive.
    Engine::Event<IShowHideable&> ShowStateChanged;

    virtual bool Showing() const = 0;
    virtual ShowState CurrentShowState() const = 0;
    virtual void Show(bool animate, std::function<void()> onFinished) = 0;
    virtual void Hide(bool animate, std::function<void()> onFinished) = 0;
};
