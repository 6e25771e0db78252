/*
 * Stores the seat views and sizes the seat slots to match before giving each slot the view of its
 * own index; without slots, the views are only stored.
 */
#include "table_view/player_adapter_manager.h"

#include "table/seat_slots.h"
#include "table_view/player_adapter.h"

namespace Tavrin {

void PlayerAdapterManager::SetPlayerAdapters(std::vector<PlayerAdapter*> adapters) {
    _playerAdapters = std::move(adapters);
    if (auto* slots = SeatSlots::Instance(GetWorld())) {
        slots->SetCount(static_cast<int>(_playerAdapters.size()));
        for (int i = 0; i < static_cast<int>(_playerAdapters.size()); ++i)
            slots->SetView(i, _playerAdapters[static_cast<std::size_t>(i)]);
    }
}

}  // namespace Tavrin
