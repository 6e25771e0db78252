#pragma once
// Makes a button play the shared click when it is clicked. Lives on the button's object.

#include "platform/engine/component.h"

class PlaySoundOnButtonClick : public Engine::Component {
  protected:
    void Awake() override;
};
