#pragma once
// The opacity and input switch of a whole subtree: alpha multiplies the alpha of every picture
// and text below it; interactable false makes its controls ignore input; blocksRaycasts false
// lets the pointer pass through to whatever lies beneath.

#include "platform/engine/component.h"

namespace Engine {

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of every enabled group on the object and its ancestors.
    static float AlphaOf(const GameObject& object);
    static bool InteractableOf(const GameObject& object);
    static bool BlocksRaycastsOf(const GameObject& object);
};

}  // namespace Engine
