#pragma once
// Where a player short of chips is sent: the daily bonus when one is due, else the chip store.
// The store panel is built elsewhere and fills the opener of its world; until then the shared
// pop-up says that the store is closed. Used by the home screen and the room selection.

#include <functional>

#include "platform/engine/fwd.h"

namespace Menu {

class ChipOffer {
  public:
    static void SetStoreOpener(Engine::World& world, std::function<void()> opener);
    static bool HasStore(Engine::World& world);

    static void ShowStore();
    // The daily reward panel when it has a reward waiting, the store otherwise.
    static void OfferChips();
};

}  // namespace Menu
