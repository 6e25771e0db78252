/*
 * Reads key presses for the game's shortcuts and drops those made while an interactable input
 * field is selected.
 */
#include "ui/game_keys.h"

#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/world.h"

bool GameKeys::TextFieldHasFocus(Engine::World& world) {
    Engine::Selectable* selected = Engine::EventSystem::Of(world).Selected();
    // The cast also gives null when nothing is selected, so IsInteractable is reached only with a
    // real field.
    return dynamic_cast<Engine::InputField*>(selected) != nullptr && selected->IsInteractable();
}

bool GameKeys::Down(Engine::World& world, Engine::Key key) {
    return world.GetInput().GetKeyDown(key) && !TextFieldHasFocus(world);
}
