#pragma once
// The seven-day royalty ladder: one tile per day built when the panel is made, refreshed from
// the tracker on every opening, and the collect button while a reward is due. Open it with
// Show(animate, completed); the menu opens it after a log-in while RewardAvailable holds. Owned
// by the menu scene.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Menu {

class RoyaltyTileUI;

class RoyaltyBonusPanel : public ShowHidable {
  public:
    using TileTemplate = std::function<RoyaltyTileUI*(Engine::GameObject& content, int index)>;

    // Builds the tiles from the ladder known now; without a tracker there are none.
    void SetParts(Engine::GameObject* progressContent, Engine::GameObject* progressGroup,
                  Engine::GameObject* rewardGroup, TileTemplate tileTemplate);
    static bool RewardAvailable();
    void Show(bool animate, std::function<void()> completed) override;
    void Refresh();
    // Pays only while the panel is fully shown and the tracker still has a reward, so a second
    // tap or a tap during the hide animation does nothing and never raises.
    void OnClickCollect();
    const std::vector<Engine::Handle<RoyaltyTileUI>>& Tiles() const { return _tiles; }
    // The progress line once today's day is complete: its reward waits for a start on a later date.
    static std::string DayCompleteText(int day);

  private:
    Engine::Handle<Engine::GameObject> _progressGroup, _rewardGroup;
    // The progress line as built, shown again while today's day is still open.
    std::string _keepPlayingText;
    std::vector<Engine::Handle<RoyaltyTileUI>> _tiles;
};

}  // namespace Menu
