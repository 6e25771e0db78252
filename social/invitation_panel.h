#pragma once
// The friends list of an online table: opened from a seat's invite button, it lists the player's
// friends (available ones first, each group in name order, friends already in the room left
// out), a page at a time, and invites the chosen available friend to that seat, then closes.
// With nobody to list it says so. Lives with the table scene, over the HUD.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backend/user.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Button;
}
class InvitationTileUI;

class InvitationPanel : public ShowHidable {
  public:
    static constexpr int TILES_PER_PAGE = 5;
    static constexpr const char* NO_FRIENDS =
        "No friends to invite yet. Add friends with their player code on the home screen.";

    // Makes one tile inside the content, at its place on its page; the scene's builder gives it.
    using TileTemplate = std::function<InvitationTileUI*(Engine::GameObject& content, int index)>;

    void SetParts(Engine::GameObject* content, Engine::GameObject* emptyGroup, Engine::Button* previousBtn,
                  Engine::Button* nextBtn, TileTemplate tileTemplate);

    // The real seat index the invitations of this opening offer.
    int TargetSeatIndex() const { return _targetSeatIndex; }
    void SetTargetSeatIndex(int index) { _targetSeatIndex = index; }

    void Show(bool animate, std::function<void()> completed) override;
    void CreateOrUpdateFriendTiles();
    const std::vector<Engine::Handle<InvitationTileUI>>& Tiles() const { return _tiles; }
    void TurnPage(int step);
    int Page() const { return _page; }

    // The friends in the list's order: available first, then the others, each group by name
    // (equal names keep their order), without those whose id is in `inRoom`.
    static std::vector<Game::User> FriendsToList(const std::vector<Game::User>& friends,
                                                 const std::set<std::string>& inRoom);

  protected:
    // Keeps each tile's status (and so its invite button) current while the list is open.
    void Update() override;

  private:
    void InvitationTileUIOnInviteClicked(InvitationTileUI& tile);
    // The backend ids of the other players in the room.
    std::set<std::string> BackendIdsInRoom() const;
    void ShowPage();

    Engine::Handle<Engine::GameObject> _content;
    Engine::Handle<Engine::GameObject> _emptyGroup;
    Engine::Handle<Engine::Button> _previousBtn;
    Engine::Handle<Engine::Button> _nextBtn;
    TileTemplate _tileTemplate;
    int _targetSeatIndex = 0;
    int _page = 0;
    std::vector<Engine::Handle<InvitationTileUI>> _tiles;
    std::vector<Engine::Subscription> _tileClicks;
};

// Builds the hidden invitation panel of the table, in the look of the game's other panels.
InvitationPanel* BuildInvitationPanel(Engine::World& world);
