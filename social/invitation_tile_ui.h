#pragma once
// One friend on the invitation list: picture, name, online status in its colour, and an invite
// button that only an available friend's tile lets the player press. Made by the invitation
// panel from its tile template; lives on the tile's object.

#include <array>
#include <optional>
#include <string>

#include "backend/image_task.h"
#include "backend/user.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui/rgba.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine

class InvitationTileUI : public Engine::Component {
  public:
    Engine::Event<InvitationTileUI&> InviteClicked;

    void SetParts(Engine::Text* nameText, Engine::Text* statusTxt, Engine::Image* img,
                  Engine::Button* inviteBtn);
    // Entries 0, 1, 2 for offline, available and playing (any other status); white without them.
    std::optional<std::array<Engine::Rgba, 3>> _offlineAvailablePlayingColors;

    const Game::User& User() const { return _user; }
    void SetUser(Game::User user);
    // The invite button's handler.
    void OnClickInvite();

    // "Offline" for status 0, "Available", and "Playing" for any other value.
    static const char* StatusText(int status);
    bool PictureLoaded() const { return _pictureLoaded; }

  protected:
    // Shows the picture once its download is done; until then, and after a failed one, the
    // built-in picture.
    void Update() override;

  private:
    Engine::Handle<Engine::Text> _nameText;
    Engine::Handle<Engine::Text> _statusTxt;
    Engine::Handle<Engine::Image> _img;
    Engine::Handle<Engine::Button> _inviteBtn;
    Game::User _user;
    std::optional<ImageTask> _imageTask;
    bool _pictureLoaded = false;
};
