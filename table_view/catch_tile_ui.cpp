/*
 * Keeps a tile on its player's catch target and passes clicks on. SetPlayer places it at once, and
 * Update repeats the placement so that the tile follows a moving target.
 */
#include "table_view/catch_tile_ui.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "table/player.h"
#include "table_view/player_adapter.h"

namespace Tavrin {

void CatchTileUI::Awake() {
    // Sends the tile itself along, so one listener can serve several tiles.
    if (auto* button = GetGameObject().GetComponent<Engine::Button>())
        button->onClick.AddListener([this] { Clicked.Invoke(*this); });
}

void CatchTileUI::SetPlayer(Tavrin::Player* player) {
    _player = Engine::HandleOf(player);
    Place();
}

bool CatchTileUI::Active() const {
    return GetGameObject().ActiveSelf();
}

void CatchTileUI::SetActive(bool active) {
    GetGameObject().SetActive(active);
}

void CatchTileUI::Update() {
    Place();
}

void CatchTileUI::Place() {
    // The player, a matching adapter, its target or the rect may each be absent; the tile then
    // keeps its last position.
    auto* seat = _player.Get();
    auto* view = seat ? dynamic_cast<PlayerAdapter*>(seat->PlayerAdapter()) : nullptr;
    auto* target = view ? view->CatchTarget() : nullptr;
    auto* rect = Engine::RectTransform::Of(GetGameObject());
    if (target && rect)
        rect->SetWorldPosition(target->WorldPosition());
}

}  // namespace Tavrin
