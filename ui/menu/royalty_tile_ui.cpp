/*
 * Puts one day's model into the tile's labels, today mark and opacity. The model is kept, because
 * RoyaltyBonusPanel reads it back, changes its flags and sets it again. Parts are held by handles
 * and checked at each use, so a missing one is skipped.
 */
#include "ui/menu/royalty_tile_ui.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/text.h"
#include "platform/localisation/text_source.h"
#include "rules/code_extensions.h"

namespace Menu {

namespace {

Engine::Handle<Engine::GameObject> ObjectHandle(Engine::GameObject* object) {
    return object ? object->GetHandle() : Engine::Handle<Engine::GameObject>{};
}

}  // namespace

void RoyaltyTileUI::SetParts(Engine::Text* dayTxt, Engine::Text* thresholdTxt, Engine::Text* rewardTxt,
                             Engine::GameObject* todayEffect, Engine::CanvasGroup* group) {
    _dayTxt = Engine::HandleOf(dayTxt);
    _thresholdTxt = Engine::HandleOf(thresholdTxt);
    _rewardTxt = Engine::HandleOf(rewardTxt);
    _todayEffect = ObjectHandle(todayEffect);
    _group = Engine::HandleOf(group);
}

// Active means the look of the tile, not whether its object is active: only the alpha changes, to
// 1 or to _inActiveAlpha.
void RoyaltyTileUI::SetActive(bool active) {
    _active = active;
    if (auto* group = _group.Get())
        group->alpha = active ? 1.0f : _inActiveAlpha;
}

void RoyaltyTileUI::SetMViewModel(const ViewModel& model) {
    if (auto* day = _dayTxt.Get())
        day->text = Localisation::FormattedSource("Day {0}", std::to_string(model.Day));
    if (auto* threshold = _thresholdTxt.Get())
        threshold->text = CodeExtensions::ToShortString(model.CollectChips);
    SetActive(model.DayComplete);
    // A complete day still shows its chip amount while it is today or its reward is due. Once both
    // have passed, the amount gives way to "Collected".
    if (auto* reward = _rewardTxt.Get())
        reward->text = model.DayComplete && !model.Today && !model.RewardAvailable
                           ? "Collected"
                           : CodeExtensions::ToShortString(model.RewardChips);
    if (auto* today = _todayEffect.Get())
        today->SetActive(model.Today);
    _mViewModel = model;
}

}  // namespace Menu
