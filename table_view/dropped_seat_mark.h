#pragma once
#include "platform/engine/component.h"

namespace Engine {
class Text;
}

namespace Tavrin {

// The "Disconnected" mark over a seat view while the seat's player has dropped and the relay
// holds the seat for its return. Lives on the seat view's object; its text is made with it.
class DroppedSeatMark : public Engine::Component {
  public:
    static constexpr const char* TEXT = "Disconnected";

    void SetMark(Engine::Text* mark);
    bool Showing() const;

  protected:
    void Update() override;

  private:
    Engine::Text* _mark = nullptr;
};

}  // namespace Tavrin
