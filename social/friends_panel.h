#pragma once
// The player's friends: the list with each friend's picture, name and presence, live as
// statuses change, in pages of ROWS_PER_PAGE (available friends first, each group by name), a
// Message button on each row that opens the conversation; the player's own code; a field and
// "Add" that send a friend request by code; and the players waiting for an answer, with Accept
// and Decline. Requests are read on opening and every REFRESH_SECONDS while it shows (the
// friends list too, so a friend who accepted elsewhere appears). What the backend says goes to
// the status line (refusals in red); the shared busy indicator shows around what the player
// asked for. Owned by the menu scene.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/user.h"
#include "platform/backend/backend_error.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui/rgba.h"
#include "ui/show_hidable.h"

namespace Engine {
class Button;
class InputField;
class Text;
}  // namespace Engine
class ConversationPanel;
class FriendRequestTileUI;
class FriendTileUI;

class FriendsPanel : public ShowHidable {
  public:
    static constexpr int ROWS_PER_PAGE = 6;
    static constexpr int REQUESTS_SHOWN = 4;
    static constexpr double REFRESH_SECONDS = 10;

    struct Parts {
        Engine::Text* codeTxt = nullptr;
        Engine::InputField* codeField = nullptr;
        Engine::Text* statusTxt = nullptr;
        Engine::Text* noFriendsTxt = nullptr;
        Engine::Text* noRequestsTxt = nullptr;
        Engine::Text* moreRequestsTxt = nullptr;
        // The page buttons and the page number, shown when there is more than one page.
        Engine::GameObject* pager = nullptr;
        Engine::Text* pageTxt = nullptr;
        // ROWS_PER_PAGE and REQUESTS_SHOWN rows, top to bottom.
        std::vector<FriendTileUI*> friendRows;
        std::vector<FriendRequestTileUI*> requestRows;
        ConversationPanel* conversation = nullptr;
    };
    void SetParts(const Parts& parts);

    void OnClickAdd();
    void TurnPage(int step);
    void OpenConversation(const Game::User& user);
    void Answer(const Game::User& user, bool accept);
    // Reads the requests again; `busy` shows the shared busy indicator meanwhile.
    void LoadRequests(bool busy);

    // The friends in the order of the list, and the requests as last read.
    std::vector<Game::User> SortedFriends() const;
    const std::vector<Game::User>& Requests() const { return _requests; }
    const std::vector<Engine::Handle<FriendTileUI>>& FriendRows() const { return _friendRows; }
    const std::vector<Engine::Handle<FriendRequestTileUI>>& RequestRows() const { return _requestRows; }
    int Page() const { return _page; }
    std::string StatusText() const;
    Engine::Rgba StatusColor() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ShowFriends();
    void ShowRequests();
    void ShowCode();
    void SetStatus(const std::string& text, Engine::Rgba color);
    void BeginBusy();
    void EndBusy();

    Engine::Handle<Engine::Text> _codeTxt, _statusTxt, _noFriendsTxt, _noRequestsTxt, _moreRequestsTxt,
        _pageTxt;
    Engine::Handle<Engine::InputField> _codeField;
    Engine::Handle<Engine::GameObject> _pager;
    std::vector<Engine::Handle<FriendTileUI>> _friendRows;
    std::vector<Engine::Handle<FriendRequestTileUI>> _requestRows;
    std::vector<Engine::Subscription> _rowEvents;
    Engine::Handle<ConversationPanel> _conversation;
    std::vector<Game::User> _requests;
    std::string _shownCode;
    int _page = 0;
    // The friends when this panel last sent a request by code: a new one among them is the
    // player who accepted, and the status line says so instead of still waiting.
    std::optional<std::set<std::string>> _friendsWhenAsked;
    int _busy = 0;
    // Each read of the requests carries its number: only the latest may fill the list.
    int _requestLoad = 0;
    double _refreshedAt = 0;
    Engine::Subscription _friendsChanged;
};
