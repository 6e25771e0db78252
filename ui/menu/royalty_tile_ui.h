#pragma once
// One day of the royalty ladder: its target, its reward or "Collected", today's mark, and full
// opacity once the day is complete. Lives on the tile's object, made by RoyaltyBonusPanel.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace Engine {
class CanvasGroup;
class Text;
}  // namespace Engine

namespace Menu {

class RoyaltyTileUI : public Engine::Component {
  public:
    struct ViewModel {
        int Day = 0;
        int CollectChips = 0;
        int RewardChips = 0;
        bool DayComplete = false;
        bool Today = false;
        bool RewardAvailable = false;
    };

    void SetParts(Engine::Text* dayTxt, Engine::Text* thresholdTxt, Engine::Text* rewardTxt,
                  Engine::GameObject* todayEffect, Engine::CanvasGroup* group);
    bool Active() const { return _active; }
    void SetActive(bool active);
    const ViewModel& MViewModel() const { return _mViewModel; }
    void SetMViewModel(const ViewModel& model);

    float _inActiveAlpha = 0.7f;

  private:
    Engine::Handle<Engine::Text> _dayTxt, _thresholdTxt, _rewardTxt;
    Engine::Handle<Engine::GameObject> _todayEffect;
    Engine::Handle<Engine::CanvasGroup> _group;
    bool _active = false;
    ViewModel _mViewModel;
};

}  // namespace Menu
