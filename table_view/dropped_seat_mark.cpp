/*
 * Polls the connection handler each frame and switches the mark to match. The seat comes from the
 * PlayerAdapter on the same object, so both components must share it.
 */
#include "table_view/dropped_seat_mark.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "table/player.h"
#include "table_view/connection_handler.h"
#include "table_view/player_adapter.h"

namespace Tavrin {

void DroppedSeatMark::SetMark(Engine::Text* mark) {
    _mark = mark;
    if (_mark) {
        _mark->text = TEXT;
        _mark->GetGameObject().SetActive(false);
    }
}

bool DroppedSeatMark::Showing() const {
    return _mark && _mark->GetGameObject().ActiveSelf();
}

void DroppedSeatMark::Update() {
    if (!_mark)
        return;
    auto* adapter = GetGameObject().GetComponent<PlayerAdapter>();
    const Player* seat = adapter ? adapter->Player() : nullptr;
    auto* handler = ConnectionHandler::Instance(GetWorld());
    // A missing adapter, seat or handler counts as not dropped, which also takes down a mark still
    // showing.
    const bool dropped = seat && handler && handler->Dropped(*seat);
    if (dropped != _mark->GetGameObject().ActiveSelf())
        _mark->GetGameObject().SetActive(dropped);
}

}  // namespace Tavrin
