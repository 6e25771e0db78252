#pragma once
// Routes the pointer of one world to its controls, once per frame: finds the topmost graphic
// under the pointer (the last drawn), the control that owns it, and turns presses and releases
// into one click per press-release inside the same control. Also keeps the keyboard focus (the
// selected control): a press elsewhere takes it away. One per world, kept as a world service.

#include <cstdint>

#include "platform/engine/fwd.h"
#include "platform/engine/handle.h"

namespace Engine {

class Graphic;
class Selectable;

class EventSystem {
  public:
    static EventSystem& Of(World& world);

    // Runs the pointer logic of the current frame, at most once per frame.
    void Process(World& world);

    // The topmost graphic that catches the pointer at a point, or none.
    static Graphic* Raycast(World& world, float x, float y);

    Selectable* Hovered() const { return _hovered.Get(); }
    Selectable* Pressed() const { return _pressed.Get(); }
    Selectable* Selected() const { return _selected.Get(); }
    void SetSelected(Selectable* selectable);
    // Tab: the focus moves to the next control that takes it, in drawing order, round again.
    void FocusNext(World& world);
    // A control that goes away lets go of the pointer and the focus.
    void Forget(Selectable* selectable);

  private:
    Handle<Selectable> _hovered, _pressed, _selected;
    std::int64_t _frame = -1;
};

}  // namespace Engine
