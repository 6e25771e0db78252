#pragma once
// One friend in the friends panel: picture, name, presence ("Offline", "Available", "Playing" in
// their colours) and a button that opens the private conversation. Lives on the row's object,
// made by the friends panel.

#include "backend/user.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine
class AvatarImage;

class FriendTileUI : public Engine::Component {
  public:
    Engine::Event<FriendTileUI&> MessageClicked;

    void SetParts(Engine::Text* nameTxt, Engine::Text* statusTxt, AvatarImage* img,
                  Engine::Button* messageBtn);
    const Game::User& User() const { return _user; }
    void SetUser(const Game::User& user);
    void OnClickMessage() { MessageClicked.Invoke(*this); }

  private:
    Engine::Handle<Engine::Text> _nameTxt, _statusTxt;
    Engine::Handle<AvatarImage> _img;
    Engine::Handle<Engine::Button> _messageBtn;
    Game::User _user;
};
