/*
 * Keeps the day tiles in step with the royalty tracker. SetParts makes the tiles and gives them
 * their day and chip numbers; Refresh, run on each Show, works out only the three flags again and
 * switches between the progress and reward groups. Collecting takes the due chips from the
 * tracker, credits them to the player and hides the panel.
 */
#include "ui/menu/royalty_bonus_panel.h"

#include "backend/resource_manager.h"
#include "backend/royalty_achievement.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "platform/localisation/text_source.h"
#include "ui/menu/royalty_tile_ui.h"

namespace Menu {

namespace {

Engine::Handle<Engine::GameObject> ObjectHandle(Engine::GameObject* object) {
    return object ? object->GetHandle() : Engine::Handle<Engine::GameObject>{};
}

// Changes a copy of the model, so the day and chip numbers pass through untouched. p counts from 0
// and the tracker's days from 1: with 2 completed days and progress day 3, p = 0 and 1 are
// complete and p = 2 is today.
RoyaltyTileUI::ViewModel Flags(RoyaltyTileUI::ViewModel model, int p, const RoyaltyAchievement& tracker) {
    model.DayComplete = p < tracker.CompletedDays();
    model.Today = p + 1 == tracker.ProgressDay();
    // Earned but not yet collected: with an available day of 3 and a collected day of 1, p = 1 and
    // p = 2 qualify, which are days 2 and 3.
    model.RewardAvailable = p < tracker.RewardAvailableDay() && p >= tracker.RewardCollectedDay();
    return model;
}

}  // namespace

void RoyaltyBonusPanel::SetParts(Engine::GameObject* progressContent, Engine::GameObject* progressGroup,
                                 Engine::GameObject* rewardGroup, TileTemplate tileTemplate) {
    // The groups are stored before the tracker is checked, so Refresh can still switch them when
    // there are no tiles.
    _progressGroup = ObjectHandle(progressGroup);
    _rewardGroup = ObjectHandle(rewardGroup);
    const RoyaltyAchievement* tracker = RoyaltyAchievement::Instance();
    if (!tracker || !progressContent || !tileTemplate)
        return;
    const auto ladder = RoyaltyAchievement::CollectAndRewardChips();
    for (std::size_t p = 0; p < ladder.size(); ++p) {
        RoyaltyTileUI* tile = tileTemplate(*progressContent, static_cast<int>(p));
        if (!tile)
            continue;
        RoyaltyTileUI::ViewModel model;
        model.Day = static_cast<int>(p) + 1;
        model.CollectChips = ladder[p].collectChips;
        model.RewardChips = ladder[p].rewardChips;
        tile->SetMViewModel(Flags(model, static_cast<int>(p), *tracker));
        _tiles.push_back(Engine::HandleOf(tile));
    }
}

bool RoyaltyBonusPanel::RewardAvailable() {
    const RoyaltyAchievement* tracker = RoyaltyAchievement::Instance();
    return tracker && tracker->RewardAvailable();
}

void RoyaltyBonusPanel::Show(bool animate, std::function<void()> completed) {
    ShowHidable::Show(animate, std::move(completed));
    Refresh();
}

void RoyaltyBonusPanel::Refresh() {
    if (const RoyaltyAchievement* tracker = RoyaltyAchievement::Instance())
        for (std::size_t p = 0; p < _tiles.size(); ++p)
            if (auto* tile = _tiles[p].Get())
                tile->SetMViewModel(Flags(tile->MViewModel(), static_cast<int>(p), *tracker));
    const bool available = RewardAvailable();
    if (auto* group = _rewardGroup.Get())
        group->SetActive(available);
    if (auto* group = _progressGroup.Get()) {
        group->SetActive(!available);
        if (Engine::GameObject* line = group->FindChild("ProgressTxt"))
            if (auto* text = line->GetComponent<Engine::Text>()) {
                // Saved before the line is first overwritten, so the built wording can come back
                // on another day.
                if (_keepPlayingText.empty())
                    _keepPlayingText = text->text;
                const RoyaltyAchievement* tracker = RoyaltyAchievement::Instance();
                // Progress day 0 is ruled out, or 0 completed of 0 would count as done. On
                // progress day 3, three completed days give the complete line and two keep the
                // saved one.
                const bool todayComplete = tracker && tracker->ProgressDay() > 0 &&
                                           tracker->CompletedDays() >= tracker->ProgressDay();
                // todayComplete is true only with a tracker, so the pointer is not used when null.
                text->text = todayComplete ? DayCompleteText(tracker->ProgressDay()) : _keepPlayingText;
            }
    }
}

std::string RoyaltyBonusPanel::DayCompleteText(int day) {
    return Localisation::FormattedSource("Day {0} complete: reward tomorrow", std::to_string(day));
}

void RoyaltyBonusPanel::OnClickCollect() {
    if (CurrentShowState() != ShowState::Show)
        return;
    RoyaltyAchievement* tracker = RoyaltyAchievement::Instance();
    if (!tracker || !tracker->RewardAvailable())
        return;
    ResourceManager::EarnCoins(tracker->CollectRewards());
    Hide(true, nullptr);
}

}  // namespace Menu
