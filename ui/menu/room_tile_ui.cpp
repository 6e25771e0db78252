/*
 * Shows one table kind. The tile keeps the kind's id and looks the kind up again on each RoomInfo
 * call, so a click is judged by the current configuration.
 */
#include "ui/menu/room_tile_ui.h"

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "platform/localisation/text_source.h"
#include "rules/code_extensions.h"

void RoomTileUI::SetParts(std::string roomId, Engine::Text* nameTxt, Engine::Text* chipsTxt) {
    _roomId = std::move(roomId);
    _nameTxt = Engine::HandleOf(nameTxt);
    _chipsTxt = Engine::HandleOf(chipsTxt);
}

std::optional<Tavrin::Model::RoomInfo> RoomTileUI::RoomInfo() const {
    return ResourceManager::GetRoomInfoById(_roomId);
}

// Needs the id and labels from SetParts first. This class writes the labels only here, so a later
// change to the kind does not reach them.
void RoomTileUI::Start() {
    const auto room = RoomInfo();
    if (!room) {
        GetGameObject().SetActive(false);
        return;
    }
    if (auto* name = _nameTxt.Get())
        name->text = room->Name();
    if (auto* chips = _chipsTxt.Get())
        chips->text =
            Localisation::FormattedSource("{0} chips", CodeExtensions::ToShortString(room->Chips()));
}
