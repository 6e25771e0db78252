#pragma once
// Keeps a minimum area of the scene in view whatever the window's shape: sets the height of
// what the camera shows so that both the minimum height and the minimum width fit. Lives on a
// scene object; the size it sets is the world's camera size.

#include "platform/engine/component.h"

class CameraReSizer : public Engine::Component {
  public:
    float _minHeight = 5;
    float _minWidth = 3;

    // The orthographic size for a screen (a = height / width against b = minHeight / minWidth).
    static float OrthographicSize(float screenWidth, float screenHeight, float minHeight, float minWidth);
    // The size last set in a world, 0 before.
    static float CameraSize(Engine::World& world);

  protected:
    void Awake() override;
};
