/*
 * A selected field counts only while it also reports focus; no selection gives false.
 */
#include "social/text_focus.h"

#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/input_field.h"

bool TextFieldHasFocus(Engine::World& world) {
    auto* field = dynamic_cast<Engine::InputField*>(Engine::EventSystem::Of(world).Selected());
    return field && field->IsFocused();
}
