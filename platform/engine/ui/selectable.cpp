/*
 * Works out a control's state from its own switch, the CanvasGroups above it and the world's
 * EventSystem, and writes the matching tint to the target graphic on each Update. Hover and press
 * are not stored here: the EventSystem holds them and is compared with this control by address, so
 * both OnDisable and OnDestroy tell it to forget the control.
 */
#include "platform/engine/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/world.h"

namespace Engine {

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic = graphic ? HandleOf(graphic) : Handle<Graphic>{};
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableOf(GetGameObject());
}

bool Selectable::IsHovered() const {
    auto* events = GetWorld().Find<EventSystem>();
    return events && events->Hovered() == this;
}

bool Selectable::IsPressed() const {
    auto* events = GetWorld().Find<EventSystem>();
    return events && events->Pressed() == this;
}

Selectable::State Selectable::CurrentState() const {
    // Disabled wins over hover and press. A pressed control whose pointer has slid off shows
    // Highlighted, not Pressed, until the pointer comes back.
    if (!IsInteractable())
        return State::Disabled;
    if (IsPressed())
        return IsHovered() ? State::Pressed : State::Highlighted;
    if (IsHovered())
        return State::Highlighted;
    return State::Normal;
}

void Selectable::Update() {
    // Pointer processing comes first, so that the state read below follows it.
    EventSystem::Of(GetWorld()).Process(GetWorld());
    if (Graphic* g = targetGraphic.Get()) {
        switch (CurrentState()) {
            case State::Normal:
                g->stateTint = normalColor;
                break;
            case State::Highlighted:
                g->stateTint = highlightedColor;
                break;
            case State::Pressed:
                g->stateTint = pressedColor;
                break;
            case State::Disabled:
                g->stateTint = disabledColor;
                break;
        }
    }
}

void Selectable::OnDisable() {
    if (auto* events = GetWorld().Find<EventSystem>())
        events->Forget(this);
    // Puts the plain colour back, so that a hover or press tint does not stay on a graphic that
    // outlives the control's updates.
    if (Graphic* g = targetGraphic.Get())
        g->stateTint = normalColor;
}

void Selectable::OnDestroy() {
    if (auto* events = GetWorld().Find<EventSystem>())
        events->Forget(this);
}

}  // namespace Engine
