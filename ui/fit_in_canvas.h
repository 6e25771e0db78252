#pragma once
// Sizes a picture to cover the canvas (plus offsets) along the screen's tighter direction while
// keeping its own proportions, as a full-screen backdrop needs. Lives on the element; acts once,
// at the end of its first frame, when the layout is known.

#include "platform/engine/component.h"
#include "platform/engine/renderer.h"

class FitInCanvas : public Engine::Component {
  public:
    float _widthOffset = 0;
    float _heightOffset = 0;

    // The element's new size for its own size, the canvas's and the screen's.
    static Engine::Vec2 FittedSize(Engine::Vec2 element, Engine::Vec2 canvas, Engine::Vec2 screen,
                                   float widthOffset, float heightOffset);

  protected:
    void LateUpdate() override;

  private:
    bool _done = false;
};
