#pragma once
#include "platform/engine/component.h"

namespace Tavrin {

// Shows the user's coin balance in the short form (" K", " M") in the text of its object.
class CoinText : public Engine::Component {
  protected:
    void Update() override;
};

}  // namespace Tavrin
