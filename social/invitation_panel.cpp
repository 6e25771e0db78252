/*
 * Fills and runs the friends list and builds its objects. BuildInvitationPanel lays out the window
 * and hands the parts over through SetParts; each Show then remakes the tiles from the messenger's
 * friends without those in the room, and ShowPage decides which tiles are active. Update copies
 * changed statuses into the tiles, and a tile's invite click becomes an Invitation, after which
 * the panel hides. The target seat index is read at that click, so it has to be set by then.
 */
#include "social/invitation_panel.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "sessions/game_manager.h"
#include "sessions/level_manager.h"
#include "social/invitation_manager.h"
#include "social/invitation_tile_ui.h"
#include "social/messenger_manager.h"
#include "table/room_extensions.h"
#include "ui/menu/panel_frame.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace {

constexpr int INVITATION_SORTING_ORDER = 30;
constexpr float WINDOW_WIDTH = 640;
constexpr float ROW_HEIGHT = 72;
constexpr float CONTENT_TOP = 100;

Engine::Handle<Engine::GameObject> ObjectHandle(Engine::GameObject* object) {
    return object ? object->GetHandle() : Engine::Handle<Engine::GameObject>{};
}

// Letter case does not decide the order; equal names are left as they came.
bool NameBefore(const Game::User& a, const Game::User& b) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. "anna" and "Anna" are equal here, while "Ann"
    // comes before "anna" as the shorter one.
    return std::lexicographical_compare(
        a.Name().begin(), a.Name().end(), b.Name().begin(), b.Name().end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

std::string StatusName(Game::UserStatus status) {
    switch (status) {
        case Game::UserStatus::Offline:
            return "Offline";
        case Game::UserStatus::Available:
            return "Available";
        case Game::UserStatus::Playing:
            return "Playing";
    }
    // Reached by a value not named above, which the messenger's cast from the chat service's
    // number can produce; the log then shows the number itself.
    return std::to_string(static_cast<int>(status));
}

}  // namespace

// Call it once for a set of buttons: every call adds click listeners, and a second one would make
// a tap turn two pages. Handles are kept rather than pointers, so later uses can test whether a
// part is still there.
void InvitationPanel::SetParts(Engine::GameObject* content, Engine::GameObject* emptyGroup,
                               Engine::Button* previousBtn, Engine::Button* nextBtn,
                               TileTemplate tileTemplate) {
    _content = ObjectHandle(content);
    _emptyGroup = ObjectHandle(emptyGroup);
    _previousBtn = Engine::HandleOf(previousBtn);
    _nextBtn = Engine::HandleOf(nextBtn);
    _tileTemplate = std::move(tileTemplate);
    if (previousBtn)
        previousBtn->onClick.AddListener([this] { TurnPage(-1); });
    if (nextBtn)
        nextBtn->onClick.AddListener([this] { TurnPage(1); });
}

std::vector<Game::User> InvitationPanel::FriendsToList(const std::vector<Game::User>& friends,
                                                       const std::set<std::string>& inRoom) {
    // Two lists are sorted apart and then joined, so the status outranks the name: Zoe
    // (Available), bob (Playing) and Adam (Available) come out as Adam, Zoe, bob.
    std::vector<Game::User> available, others;
    for (const Game::User& user : friends) {
        if (inRoom.contains(user.Id()))
            continue;
        (user.Status() == Game::UserStatus::Available ? available : others).push_back(user);
    }
    std::stable_sort(available.begin(), available.end(), NameBefore);
    std::stable_sort(others.begin(), others.end(), NameBefore);
    available.insert(available.end(), others.begin(), others.end());
    return available;
}

std::set<std::string> InvitationPanel::BackendIdsInRoom() const {
    std::set<std::string> ids;
    auto* rooms = GetWorld().GetService<Rooms::RoomService>();
    // Outside a room the set is empty, and FriendsToList then leaves nobody out.
    if (!rooms || !rooms->InRoom())
        return ids;
    // FriendsToList compares these with Game::User ids, so each player is turned into a backend id
    // first.
    for (const Rooms::RoomPlayer& player : rooms->Players())
        if (!player.IsLocal)
            ids.insert(Tavrin::RoomExtensions::GetBackendId(player));
    return ids;
}

void InvitationPanel::Show(bool animate, std::function<void()> completed) {
    ShowHidable::Show(animate, std::move(completed));
    // Rebuilt on every opening, so the list begins at its first page with the friends and the
    // room's players as they are now.
    CreateOrUpdateFriendTiles();
}

void InvitationPanel::CreateOrUpdateFriendTiles() {
    // The whole row object is destroyed, not just its tile component; a tile that is already gone
    // is passed over.
    for (auto& tile : _tiles)
        if (InvitationTileUI* t = tile.Get())
            GetWorld().Destroy(&t->GetGameObject());
    _tiles.clear();
    _tileClicks.clear();
    _page = 0;
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    // Without a messenger the list is empty, which ends in the empty group being shown.
    const std::vector<Game::User> friends =
        FriendsToList(messenger ? messenger->Friends() : std::vector<Game::User>{}, BackendIdsInRoom());
    Engine::GameObject* content = _content.Get();
    // The index is the friend's place in the sorted list, from which the template works out the
    // row. If the content object or the template is missing, no tile is made.
    for (std::size_t i = 0; content && _tileTemplate && i < friends.size(); ++i) {
        InvitationTileUI* tile = _tileTemplate(*content, static_cast<int>(i));
        if (!tile)
            continue;
        tile->SetUser(friends[i]);
        _tileClicks.push_back(tile->InviteClicked.Subscribe(
            [this](InvitationTileUI& t) { InvitationTileUIOnInviteClicked(t); }));
        _tiles.push_back(Engine::HandleOf(tile));
        GetWorld().GetLog().Write("Friend Status " + StatusName(friends[i].Status()));
    }
    // The tiles made are counted, not the friends, so the empty group also shows when friends
    // exist but no tile could be made.
    if (Engine::GameObject* empty = _emptyGroup.Get())
        empty->SetActive(_tiles.empty());
    ShowPage();
}

void InvitationPanel::TurnPage(int step) {
    // Rounds up so that a part-filled page counts: 11 tiles give (11 + 4) / 5 = 3 pages. An empty
    // list still counts as one page, which keeps the upper bound below at 0 and not under the
    // lower one, as std::clamp requires.
    const int pages = std::max(1, (static_cast<int>(_tiles.size()) + TILES_PER_PAGE - 1) / TILES_PER_PAGE);
    _page = std::clamp(_page + step, 0, pages - 1);
    ShowPage();
}

void InvitationPanel::ShowPage() {
    // Integer division gives the page of a tile: 0 to 4 are on page 0, 5 to 9 on page 1. Tiles of
    // other pages stay alive but inactive, so turning a page makes nothing new.
    for (std::size_t i = 0; i < _tiles.size(); ++i)
        if (InvitationTileUI* tile = _tiles[i].Get())
            tile->GetGameObject().SetActive(static_cast<int>(i) / TILES_PER_PAGE == _page);
    // Up to five tiles fit on one page, so both buttons go. In a longer list both stay, even on
    // the first and last page, where TurnPage's clamp makes the outward one do nothing.
    const bool pages = static_cast<int>(_tiles.size()) > TILES_PER_PAGE;
    if (Engine::Button* previous = _previousBtn.Get())
        previous->GetGameObject().SetActive(pages);
    if (Engine::Button* next = _nextBtn.Get())
        next->GetGameObject().SetActive(pages);
}

void InvitationPanel::Update() {
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    if (!messenger)
        return;
    // Only a changed status rewrites a tile. The order is not worked out again, so a friend who
    // becomes available keeps the same row until the next opening.
    for (auto& handle : _tiles) {
        InvitationTileUI* tile = handle.Get();
        const Game::User* now = tile ? messenger->GetUserById(tile->User().Id()) : nullptr;
        if (now && now->Status() != tile->User().Status())
            tile->SetUser(*now);
    }
}

// Fills an invitation from the room, the level and the tile's user, and closes the panel whether
// or not it could be sent.
void InvitationPanel::InvitationTileUIOnInviteClicked(InvitationTileUI& tile) {
    // One invitation per opening: a second tap while the panel closes sends nothing.
    if (!Showing() || CurrentShowState() == ShowState::HideAnimation)
        return;
    Engine::World& world = GetWorld();
    auto* rooms = world.GetService<Rooms::RoomService>();
    InvitationManager* manager = InvitationManager::Instance(world);
    if (!rooms || !rooms->InRoom() || !manager) {
        world.GetLog().Write("Invitation not sent: no room or no invitations at this table");
    } else {
        Invitation invitation;
        invitation.roomId = rooms->RoomName();
        invitation.roomInfoId = Tavrin::GameManager::RoomInfo(world);
        // The level's room info, when there is one, takes the place of the game manager's value.
        if (auto* level = Tavrin::LevelManager::Instance(world); level && level->RoomInfo())
            invitation.roomInfoId = level->RoomInfo()->Id();
        invitation.friendId = tile.User().Id();
        invitation.inviteIndex = _targetSeatIndex;
        manager->InviteFriend(invitation);
    }
    Hide(true, nullptr);
}

namespace {

InvitationTileUI* FriendTile(Engine::GameObject& content, int index) {
    Engine::World& world = content.GetWorld();
    Engine::GameObject* row = UiFactory::Element(world, &content, "Friend" + std::to_string(index + 1));
    // Pages share the same places: index 7 gets (7 % 5) * 72 = 144, the third row, just like index
    // 2. ShowPage keeps them from being seen together.
    const float y = static_cast<float>(index % InvitationPanel::TILES_PER_PAGE) * ROW_HEIGHT;
    // Equals the content's width, 560. The texts below get 560 - 74 - 160 = 326 of it, which
    // leaves the picture's space on the left and the button's on the right.
    const float width = WINDOW_WIDTH - 80;
    UiFactory::RectOf(*row).Place({0.5f, 0}, {0.5f, 0}, {0, y}, {width, ROW_HEIGHT - 8});
    auto* plate = row->AddComponent<Engine::Image>();
    plate->color = UiTheme::TRACK.WithAlpha(index % 2 ? 0.06f : 0.12f);
    plate->cornerRadius = 12;
    plate->raycastTarget = false;

    Engine::GameObject* picture = UiFactory::Element(world, row, "Img");
    UiFactory::RectOf(*picture).Place({0, 0.5f}, {0, 0.5f}, {12, 0}, {48, 48});
    auto* img = picture->AddComponent<Engine::Image>();
    img->cornerRadius = 24;
    img->borderWidth = 1.5f;
    img->borderColor = UiTheme::RIM.WithAlpha(0.7f);
    img->raycastTarget = false;

    Engine::Text* name =
        UiFactory::Label(*row, "NameText", "", 22, UiTheme::BODY, Engine::TextAlign::Left, true);
    UiFactory::RectOf(name->GetGameObject()).Place({0, 0}, {0, 0}, {74, 6}, {width - 74 - 160, 30});
    // A name is a player's own text, so it must not be translated; a long one is cut on its single
    // line.
    name->localise = false;
    name->wrap = false;
    name->ellipsis = true;
    Engine::Text* status =
        UiFactory::Label(*row, "StatusTxt", "", 17, UiTheme::BODY, Engine::TextAlign::Left);
    UiFactory::RectOf(status->GetGameObject()).Place({0, 0}, {0, 0}, {74, 36}, {width - 74 - 160, 24});
    status->wrap = false;

    Engine::Button* invite = UiFactory::Button(*row, "InviteBtn", "Invite", {130, 46});
    UiFactory::RectOf(invite->GetGameObject()).Place({1, 0.5f}, {1, 0.5f}, {-10, 0}, {130, 46});

    auto* tile = row->AddComponent<InvitationTileUI>();
    // The colours have to be in place before the first SetUser, which the panel calls as soon as
    // this function has returned the tile.
    tile->_offlineAvailablePlayingColors = std::array<Engine::Rgba, 3>{
        Engine::Rgba{0.62f, 0.64f, 0.6f, 1}, Engine::Rgba{0.45f, 0.86f, 0.45f, 1}, UiTheme::TITLE};
    tile->SetParts(name, status, img, invite);
    return tile;
}

}  // namespace

InvitationPanel* BuildInvitationPanel(Engine::World& world) {
    Engine::GameObject* layer = UiFactory::Element(world, nullptr, "InvitationLayer");
    layer->SetSortingOrder(INVITATION_SORTING_ORDER);
    const float contentHeight = InvitationPanel::TILES_PER_PAGE * ROW_HEIGHT;
    // The height is 100 above the rows, 5 * 72 = 360 for them and 110 below, 570 in all. A change
    // of TILES_PER_PAGE carries through to here.
    Menu::PanelFrame::Frame frame = Menu::PanelFrame::MakeSized(
        *layer, "InvitationPanel", "Invite a Friend", {WINDOW_WIDTH, CONTENT_TOP + contentHeight + 110});
    Engine::GameObject* content = UiFactory::Element(world, frame.window, "Content");
    UiFactory::RectOf(*content).Place({0.5f, 0}, {0.5f, 0}, {0, CONTENT_TOP},
                                      {WINDOW_WIDTH - 80, contentHeight});
    Engine::Text* empty = Menu::PanelFrame::WindowLabel(
        *frame.window, "EmptyText", InvitationPanel::NO_FRIENDS, 24, {0, CONTENT_TOP + 110}, {480, 120});
    auto buttons = Menu::PanelFrame::ButtonRow(*frame.window, {"PreviousButton", "CloseButton", "NextButton"},
                                               {"<", "Close", ">"});
    auto* panel = Menu::PanelFrame::Finish<InvitationPanel>(frame);
    // The buttons come in the order of the names given to ButtonRow: 0 turns back, 1 closes, 2
    // turns forward.
    panel->SetParts(content, &empty->GetGameObject(), buttons[0], buttons[2], FriendTile);
    buttons[1]->onClick.AddListener([panel] { panel->Exit(); });
    // Starts hidden; CreateOrUpdateFriendTiles switches it on when there is no tile.
    empty->GetGameObject().SetActive(false);
    return panel;
}
