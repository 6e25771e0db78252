#pragma once
// The player's own code on the home screen's player card, "Code ABC123", for friends to type in;
// empty until the backend has given it after a log-in (MessengerManager::PlayerCodeChanged).
// Lives on the label's object, in the menu scene.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace Engine {
class Text;
}

class PlayerCodeLabel : public Engine::Component {
  public:
    void SetText(Engine::Text* text);
    const std::string& Code() const { return _code; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Show();

    Engine::Handle<Engine::Text> _text;
    std::string _code;
    Engine::Subscription _codeChanged;
    Engine::Subscription _languageChanged;
};
