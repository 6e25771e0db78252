// The Default readers of the title-data records.

#include "backend/data_provider.h"
#include "backend/game_settings.h"
#include "backend/room_infos.h"
#include "backend/royalty_bonus.h"
#include "backend/store.h"

// The record type and its own KEY together choose what is read.
GameSettings GameSettings::Default() {
    return DataProvider::GetValueOrPackaged<GameSettings>(KEY);
}

namespace Tavrin::Model {

// Returned by value, so the caller owns its list and nothing points into the record read here.
std::vector<RoomInfo> RoomInfos::Default() {
    return DataProvider::GetValueOrPackaged<RoomInfos>(KEY)._roomInfos;
}

std::vector<Product> Store::Default() {
    return DataProvider::GetValueOrPackaged<Store>(KEY)._chipProducts;
}

}  // namespace Tavrin::Model

// Hands out the ladder's list alone, without the record around it.
std::vector<RoyaltyTargetAndRewardChip> RoyaltyBonus::Default() {
    return DataProvider::GetValueOrPackaged<RoyaltyBonus>(KEY)._targetAndRewardChips;
}
