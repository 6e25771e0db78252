/*
 * Sends a player who needs chips to the daily reward or the store. OfferChips tries the reward
 * first and falls through to ShowStore, which calls the opener registered for the current world.
 * Without an opener, the shared pop-up explains that the store is closed.
 */
#include "ui/menu/chip_offer.h"

#include "platform/engine/world.h"
#include "ui/menu/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/show_hidable.h"

namespace Menu {

namespace {

struct StoreOpener {
    std::function<void()> open;
};

}  // namespace

void ChipOffer::SetStoreOpener(Engine::World& world, std::function<void()> opener) {
    // Kept in the world rather than in a static, so each world has its own opener.
    world.GetOrCreate<StoreOpener>().open = std::move(opener);
}

bool ChipOffer::HasStore(Engine::World& world) {
    return static_cast<bool>(world.GetOrCreate<StoreOpener>().open);
}

void ChipOffer::ShowStore() {
    Engine::World* world = Engine::World::Current();
    if (!world)
        return;
    if (auto& opener = world->GetOrCreate<StoreOpener>().open) {
        opener();
        return;
    }
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // A pop-up already on screen keeps its message and buttons instead of being overwritten.
    if (!popUp || popUp->Showing())
        return;
    popUp->SetMViewModel({"Chip Store",
                          "The chip store is closed right now. Come back later for more chips.",
                          {{"OK", nullptr, PopUpPanel::ViewModel::Button::POSITIVE_COLOR}}});
    popUp->Show(true, nullptr);
}

void ChipOffer::OfferChips() {
    UIManager* manager = UIManager::Instance();
    if (manager && manager->DailyRewardWaiting()) {
        if (ShowHidable* daily = manager->DailyRewardPanelForOffer(); !daily->Showing())
            daily->Show(true, nullptr);
        // Returns even when the reward panel was already showing, so the store does not open on
        // top of it.
        return;
    }
    ShowStore();
}

}  // namespace Menu
