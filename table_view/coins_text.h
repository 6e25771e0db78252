#pragma once
#include "platform/engine/component.h"

namespace Tavrin {

// Shows the user's coin balance in decimal followed by " $" in the text of its object.
class CoinsText : public Engine::Component {
  protected:
    void Update() override;
};

}  // namespace Tavrin
