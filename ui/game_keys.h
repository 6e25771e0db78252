#pragma once
// The keys of the game itself (back, screenshot, debugging keys, table shortcuts) as read by
// whoever acts on them: none goes down while a text field has the keyboard focus, so typing a
// letter into a form never also does what the letter's key does.

#include "platform/engine/fwd.h"
#include "platform/engine/input.h"

class GameKeys {
  public:
    static bool TextFieldHasFocus(Engine::World& world);
    // The key went down this frame and no text field has the focus.
    static bool Down(Engine::World& world, Engine::Key key);
};
