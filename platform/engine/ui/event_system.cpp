/*
 * Turns the pointer state of a frame into hover, press, drag, release and click calls on controls,
 * and keeps the focus. Process finds the topmost graphic, climbs from it to a control, and then
 * handles press, drag, Tab and release in that order. The hovered, pressed and selected controls
 * are kept as handles and read again after callbacks, which may change them.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/world.h"

namespace Engine {

EventSystem& EventSystem::Of(World& world) {
    return world.GetOrCreate<EventSystem>();
}

namespace {
// Walks in drawing order and lets each later hit overwrite the earlier one, so what remains is the
// graphic drawn last. An inactive object hides its whole subtree.
void Visit(GameObject& object, float x, float y, Graphic*& hit) {
    if (!object.IsAlive() || !object.ActiveInHierarchy())
        return;
    for (auto* graphic : object.GetComponents<Graphic>()) {
        if (!graphic->Enabled() || !graphic->raycastTarget)
            continue;
        RectTransform* rect = graphic->GetRect();
        if (rect && rect->WorldRect().Contains(x, y) && CanvasGroup::BlocksRaycastsOf(object))
            hit = graphic;
    }
    for (auto* child : object.Children())
        Visit(*child, x, y, hit);
}
}  // namespace

namespace {
void CollectFocusable(GameObject& object, std::vector<Selectable*>& out) {
    if (!object.IsAlive() || !object.ActiveInHierarchy())
        return;
    for (auto* s : object.GetComponents<Selectable>())
        if (s->Enabled() && s->TakesFocus() && s->IsInteractable())
            out.push_back(s);
    for (auto* child : object.Children())
        CollectFocusable(*child, out);
}
}  // namespace

void EventSystem::FocusNext(World& world) {
    std::vector<Selectable*> fields;
    for (GameObject* root : world.RootsInRenderOrder())
        CollectFocusable(*root, fields);
    if (fields.empty())
        return;
    // With nothing selected, or a selected control that no longer qualifies, the search ends at
    // end() and the focus goes to the first control.
    auto at = std::find(fields.begin(), fields.end(), _selected.Get());
    SetSelected(at == fields.end() || at + 1 == fields.end() ? fields.front() : *(at + 1));
}

Graphic* EventSystem::Raycast(World& world, float x, float y) {
    Graphic* hit = nullptr;
    for (GameObject* root : world.RootsInRenderOrder())
        Visit(*root, x, y, hit);
    return hit;
}

void EventSystem::SetSelected(Selectable* selectable) {
    Selectable* previous = _selected.Get();
    if (previous == selectable)
        return;
    // The new selection is stored before the callbacks run, so code called from OnFocusLost
    // already sees it.
    _selected = selectable ? HandleOf(selectable) : Handle<Selectable>{};
    if (previous)
        previous->OnFocusLost();
    if (selectable)
        selectable->OnFocusGained();
}

void EventSystem::Forget(Selectable* selectable) {
    if (_hovered == selectable)
        _hovered = {};
    if (_pressed == selectable)
        _pressed = {};
    if (_selected == selectable)
        SetSelected(nullptr);
}

void EventSystem::Process(World& world) {
    const std::int64_t frame = world.GetClock().FrameCount();
    // A second call in the same frame would repeat the press and release callbacks.
    if (frame == _frame)
        return;
    _frame = frame;
    const PointerState& pointer = world.GetInput().Pointer();

    Selectable* hovered = nullptr;
    if (Graphic* hit = Raycast(world, pointer.x, pointer.y)) {
        // The graphic hit may be a label inside a button: the climb stops at the nearest object
        // with an enabled control.
        for (GameObject* o = &hit->GetGameObject(); o && !hovered; o = o->Parent())
            for (auto* s : o->GetComponents<Selectable>())
                if (s->Enabled()) {
                    hovered = s;
                    break;
                }
    }
    // A control that ignores input still ends the climb, so the press does not reach a control
    // further up.
    if (hovered && !hovered->IsInteractable())
        hovered = nullptr;
    _hovered = hovered ? HandleOf(hovered) : Handle<Selectable>{};

    // A press that ended without a release (the window lost the focus) clicks nothing.
    if (!pointer.down && !pointer.released && !pointer.pressed)
        _pressed = {};
    if (pointer.pressed) {
        _pressed = _hovered;
        // The focus moves before OnPointerDown, because an InputField ignores presses while it is
        // not focused. A press on anything that takes no focus clears it.
        SetSelected(hovered && hovered->TakesFocus() ? hovered : nullptr);
        if (Selectable* p = _pressed.Get())
            p->OnPointerDown(pointer);
    }
    if (Selectable* p = _pressed.Get(); p && (pointer.down || pointer.released))
        p->OnDrag(pointer);
    if (_selected && world.GetInput().GetKeyDown(Key::Tab))
        FocusNext(world);
    if (pointer.released) {
        Selectable* p = _pressed.Get();
        // Cleared before the callbacks, so Pressed() is already empty inside OnPointerUp and
        // OnPointerClick.
        _pressed = {};
        if (p) {
            p->OnPointerUp(pointer);
            // Tested after OnPointerUp, which may have ended the control or switched it off.
            if (p->IsAlive() && p == _hovered.Get() && p->IsInteractable())
                p->OnPointerClick();
        }
    }
}

}  // namespace Engine
