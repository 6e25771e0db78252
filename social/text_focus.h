#pragma once

namespace Engine {
class World;
}

// Whether a text field of the world has the keyboard focus: the debugging keys stay quiet while
// the player types.
bool TextFieldHasFocus(Engine::World& world);
