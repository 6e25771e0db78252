/*
 * Puts clickable tiles on the table's seats that lead to the invitation panel.
 * BuildInvitationSeatPanel makes a tile for each seat view and passes everything to SetParts,
 * which keeps parallel lists where one index means one slot. UpdateSeats then matches each tile's
 * visibility and position to its slot, on enabling and on every Update. A click goes from the
 * button through the tile's Clicked event to SeatOnClicked, which finds the slot, turns it into
 * the real seat index and shows the invitation panel.
 */
#include "social/invitation_seat_panel.h"

#include "platform/engine/game_object.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "social/invitation_panel.h"
#include "social/seat_tile_ui.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace {

// Over the seat views and the HUD, under the action panel and the dialogs.
constexpr int SEAT_PANEL_SORTING_ORDER = 11;
constexpr float TILE_SIZE = 64;

Engine::Handle<Engine::GameObject> ObjectHandle(Engine::GameObject* object) {
    return object ? object->GetHandle() : Engine::Handle<Engine::GameObject>{};
}

}  // namespace

void InvitationSeatPanel::SetParts(std::vector<SeatTileUI*> seats,
                                   std::vector<Engine::GameObject*> targetSeatPlayers,
                                   std::vector<Engine::GameObject*> anchors,
                                   InvitationPanel* invitationPanel) {
    // Checked before anything is cleared, so a mismatch throws with the earlier parts still in
    // place.
    if (seats.size() != targetSeatPlayers.size())
        throw Engine::InvalidOperation(SEATS_NOT_MATCH);
    _seats.clear();
    _targetSeatPlayers.clear();
    _anchors.clear();
    _clicks.clear();
    for (SeatTileUI* tile : seats) {
        // A null tile still takes its place in the list; leaving it out would shift the later
        // tiles onto the wrong seat views and slot numbers.
        _seats.push_back(Engine::HandleOf(tile));
        if (tile)
            _clicks.push_back(tile->Clicked.Subscribe([this](SeatTileUI& t) { SeatOnClicked(t); }));
    }
    for (Engine::GameObject* view : targetSeatPlayers)
        _targetSeatPlayers.push_back(ObjectHandle(view));
    for (Engine::GameObject* anchor : anchors)
        _anchors.push_back(ObjectHandle(anchor));
    _invitationPanel = Engine::HandleOf(invitationPanel);
    UpdateSeats();
}

void InvitationSeatPanel::OnEnable() {
    ShowHidable::OnEnable();
    UpdateSeats();
}

void InvitationSeatPanel::UpdateSeats() {
    for (std::size_t i = 0; i < _seats.size(); ++i) {
        SeatTileUI* tile = _seats[i].Get();
        if (!tile)
            continue;
        // Needs no bounds check, because SetParts refuses lists of different lengths. The anchors
        // carry no such promise, so their index is checked below.
        const Engine::GameObject* view = _targetSeatPlayers[i].Get();
        Engine::GameObject& object = tile->GetGameObject();
        // A seat view that is gone has nobody to invite into it either.
        object.SetActive(view && !view->ActiveSelf());
        const Engine::GameObject* anchor = i < _anchors.size() ? _anchors[i].Get() : nullptr;
        auto* at = anchor ? Engine::RectTransform::Of(*anchor) : nullptr;
        // World positions are copied, so the tile and its anchor need not share a parent.
        if (auto* rect = Engine::RectTransform::Of(object); at && rect)
            rect->SetWorldPosition(at->WorldPosition());
    }
}

void InvitationSeatPanel::SeatOnClicked(SeatTileUI& tile) {
    Engine::Log& log = GetWorld().GetLog();
    // Only an online table has seats to invite into; a stray tap elsewhere changes nothing.
    if (!Tavrin::GameManager::MultiPlayer(GetWorld())) {
        log.Write("Seat tile ignored: not a multiplayer game");
        return;
    }
    InvitationPanel* panel = _invitationPanel.Get();
    if (!panel) {
        log.Write("Seat tile ignored: no invitation panel");
        return;
    }
    // An open list keeps the seat it was opened for; otherwise a tap on another tile would
    // redirect its invitations.
    if (panel->Showing())
        return;
    // ThisIndexToRealIndex is called on the multiplayer level, so the cast has to succeed; no
    // level at all and a level of another kind both give null.
    auto* level =
        dynamic_cast<Tavrin::MultiPlayer::LevelManager*>(Tavrin::LevelManager::Instance(GetWorld()));
    if (!level) {
        log.Write("Seat tile ignored: no multiplayer table");
        return;
    }
    for (std::size_t i = 0; i < _seats.size(); ++i)
        if (_seats[i].Get() == &tile) {
            // The slot is only a place in this list of tiles, so it is converted before it is
            // stored. The index is set ahead of Show, so the list never opens with the seat of an
            // earlier tap.
            panel->SetTargetSeatIndex(level->ThisIndexToRealIndex(static_cast<int>(i)));
            panel->Show(true, nullptr);
            return;
        }
}

InvitationSeatPanel* BuildInvitationSeatPanel(Engine::World& world,
                                              const std::vector<Engine::GameObject*>& seatViews,
                                              const std::vector<Engine::GameObject*>& anchors,
                                              InvitationPanel* invitationPanel) {
    Engine::GameObject* panelObject = UiFactory::Element(world, nullptr, "InvitationSeatPanel");
    panelObject->SetSortingOrder(SEAT_PANEL_SORTING_ORDER);
    std::vector<SeatTileUI*> tiles;
    for (std::size_t i = 0; i < seatViews.size(); ++i) {
        Engine::Button* button =
            UiFactory::Button(*panelObject, "SeatTile " + std::to_string(i), "+", {TILE_SIZE, TILE_SIZE});
        Engine::GameObject& object = button->GetGameObject();
        // The position is only a start: UpdateSeats moves the tile to its anchor, and a slot
        // without an anchor stays here.
        UiFactory::RectOf(object).Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {TILE_SIZE, TILE_SIZE});
        // A radius of 32, half the side of 64, rounds the square into a circle.
        if (auto* face = object.GetComponent<Engine::Image>())
            face->cornerRadius = TILE_SIZE / 2;
        if (auto* plus = object.GetComponentInChildren<Engine::Text>()) {
            plus->fontSize = 40;
            plus->localise = false;
        }
        Engine::Text* caption = UiFactory::Label(object, "Caption", "Invite", 16, UiTheme::TITLE,
                                                 Engine::TextAlign::Center, true);
        UiFactory::RectOf(caption->GetGameObject()).Place({0.5f, 1}, {0.5f, 0}, {0, 6}, {120, 24});
        caption->wrap = false;
        caption->minFontSize = 11;
        caption->shadowColor = Engine::Rgba{0, 0, 0, 0.8f};
        caption->shadowOffset = {0, 1.5f};
        auto* tile = object.AddComponent<SeatTileUI>();
        // The listener holds a handle and tests it, so a click after the tile component has gone
        // does nothing.
        Engine::Handle<SeatTileUI> handle = Engine::HandleOf(tile);
        button->onClick.AddListener([handle] {
            if (handle)
                handle->OnPointerClick();
        });
        tiles.push_back(tile);
    }
    auto* panel = panelObject->AddComponent<InvitationSeatPanel>();
    panel->SetParts(tiles, seatViews, anchors, invitationPanel);
    // Hidden only after SetParts has connected the tiles; OnEnable brings them up to date again
    // when the panel is shown.
    panelObject->SetActive(false);
    return panel;
}
