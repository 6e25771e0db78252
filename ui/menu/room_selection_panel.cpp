/*
 * Decides what a click on a room tile does. SetParts subscribes to the tiles; a click then looks
 * up the tile's table kind, compares the player's coins with its chips, and either offers the
 * store in a pop-up or passes the id to the listener.
 */
#include "ui/menu/room_selection_panel.h"

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "ui/menu/chip_offer.h"
#include "ui/menu/room_tile_ui.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

void RoomSelectionPanel::SetParts(std::vector<RoomTileUI*> tiles, Engine::Text* emptyTxt) {
    _roomTileUis.clear();
    for (RoomTileUI* tile : tiles) {
        _roomTileUis.push_back(Engine::HandleOf(tile));
        // Each call adds a listener, so a tile should be handed over once or its click is handled
        // twice.
        tile->Clicked.AddListener([this](RoomTileUI& clicked) { TileUiOnClicked(clicked); });
    }
    _emptyTxt = Engine::HandleOf(emptyTxt);
}

void RoomSelectionPanel::OnEnable() {
    ShowHidable::OnEnable();
    if (auto* empty = _emptyTxt.Get())
        empty->GetGameObject().SetActive(ResourceManager::RoomInfos().empty());
}

void RoomSelectionPanel::TileUiOnClicked(RoomTileUI& tile) {
    const auto room = tile.RoomInfo();
    if (!room)
        return;
    // Having exactly enough passes: for a kind asking 500, 500 coins select it and 499 bring the
    // pop-up.
    if (ResourceManager::Coins() < room->Chips()) {
        PopUpPanel* popUp = SharedUIManager::PopUpPanel();
        // A pop-up already on screen is shared with others, so its question is not replaced.
        if (!popUp || popUp->Showing())
            return;
        using Button = PopUpPanel::ViewModel::Button;
        popUp->SetMViewModel({"Not Enough Chips?",
                              "You don't have enough chips.Do you want to Open Store?",
                              {{"No", nullptr, Button::POSITIVE_COLOR},
                               {"Yes", [] { Menu::ChipOffer::ShowStore(); }, Button::NEGATIVE_COLOR}}});
        popUp->Show(true, nullptr);
        return;
    }
    if (_roomSelectedListener)
        _roomSelectedListener(room->Id());
}
