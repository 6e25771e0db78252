#pragma once
// One player waiting for the player's answer in the friends panel: picture, name, Accept and
// Decline. Both buttons stop answering once one was pressed, until the panel has the outcome.
// Lives on the row's object, made by the friends panel.

#include "backend/user.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine
class AvatarImage;

class FriendRequestTileUI : public Engine::Component {
  public:
    // (the tile, accept)
    Engine::Event<FriendRequestTileUI&, bool> Answered;

    void SetParts(Engine::Text* nameTxt, AvatarImage* img, Engine::Button* acceptBtn,
                  Engine::Button* declineBtn);
    const Game::User& User() const { return _user; }
    void SetUser(const Game::User& user);
    void SetAnswerable(bool answerable);
    void OnClickAccept() { Answer(true); }
    void OnClickDecline() { Answer(false); }

  private:
    void Answer(bool accept);

    Engine::Handle<Engine::Text> _nameTxt;
    Engine::Handle<AvatarImage> _img;
    Engine::Handle<Engine::Button> _acceptBtn, _declineBtn;
    Game::User _user;
    bool _answerable = true;
};
