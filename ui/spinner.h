#pragma once
// Turns its element round at a steady speed on the real clock (the busy indicator's arc).

#include "platform/engine/component.h"

class Spinner : public Engine::Component {
  public:
    float degreesPerSecond = 300;

  protected:
    void Update() override;
};
