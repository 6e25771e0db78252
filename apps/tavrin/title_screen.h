#pragma once
// The start screen shown in the menu scene until the real menus exist: the game's name on the
// felt colour of the table.

#include "platform/engine/component.h"

class TitleScreen : public Engine::Component {
  protected:
    void OnRender(Engine::Renderer& renderer) override;
};
