#pragma once
// The avatar selection of the home screen: the social network's profile picture first while the
// player is signed in there, then the built-in avatars; the tile of the current avatar is
// marked, and choosing one stores it as the player's avatar and closes the panel. The list is
// rebuilt at every opening. Owned by the menu scene.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

class AvatarTileUI;

class AvatarSelectionPanel : public ShowHidable {
  public:
    // Makes one tile inside the container, as the scene's template does.
    using TileTemplate = std::function<AvatarTileUI*(Engine::GameObject& content)>;

    void SetParts(TileTemplate tileTemplate, Engine::GameObject* content);

    AvatarTileUI* SelectedAvatar() const;
    void SetSelectedAvatar(AvatarTileUI* value);
    std::vector<AvatarTileUI*> Tiles() const;

    void SetUp();
    void AvatarTileUIOnClicked(AvatarTileUI& tile);

  protected:
    void OnEnable() override;

  private:
    TileTemplate _tileTemplate;
    Engine::Handle<Engine::GameObject> _content;
    std::vector<Engine::Handle<AvatarTileUI>> _tiles;
};
