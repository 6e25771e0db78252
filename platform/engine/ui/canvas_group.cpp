/*
 * Combines the settings of the enabled groups on an object and its ancestors by walking up the
 * parents on each call. Nothing is cached, so a changed group or parent counts at the next call.
 */
#include "platform/engine/ui/canvas_group.h"

#include "platform/engine/game_object.h"

namespace Engine {

namespace {
template <class Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
    for (const GameObject* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled())
                visit(*group);
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
    // One group that says no decides; without any enabled group the answer is yes.
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { yes = yes && g.interactable; });
    return yes;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { yes = yes && g.blocksRaycasts; });
    return yes;
}

}  // namespace Engine
