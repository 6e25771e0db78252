/*
 * Shows the daily chip bonus and pays it out, leaving the amount, the due check and the time of
 * the last reward to DailyBonus.
 */
#include "ui/menu/daily_reward_panel.h"

#include <string>

#include "backend/daily_bonus.h"
#include "platform/engine/ui/text.h"

namespace Menu {

std::int64_t DailyRewardPanel::LastRewardTime() {
    return DailyBonus::LastRewardTime();
}

void DailyRewardPanel::SetLastRewardTime(std::int64_t ticks) {
    DailyBonus::SetLastRewardTime(ticks);
}

bool DailyRewardPanel::HasPendingDailyReward() {
    return DailyBonus::HasPendingDailyReward();
}

void DailyRewardPanel::SetParts(Engine::Text* chipValueTxt) {
    _chipValueTxt = Engine::HandleOf(chipValueTxt);
}

void DailyRewardPanel::Show(bool animate, std::function<void()> completed) {
    // Read once per opening, so that Collect passes on the same amount the player was shown.
    _chips = DailyBonus::Chips();
    if (auto* text = _chipValueTxt.Get())
        text->text = std::to_string(_chips);
    ShowHidable::Show(animate, std::move(completed));
}

void DailyRewardPanel::Collect() {
    // Collect itself starts the hide, so a second tap finds another state and stops here.
    if (CurrentShowState() != ShowState::Show)
        return;
    DailyBonus::Collect(_chips);
    Hide(true, nullptr);
}

}  // namespace Menu
