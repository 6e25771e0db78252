#pragma once
// The once-a-day chip bonus: shows the bonus of title data and pays it on the collect button.
// Open it with Show(animate, completed); the menu opens it after a log-in while
// HasPendingDailyReward holds. Owned by the menu scene.

#include <cstdint>

#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Text;
}

namespace Menu {

class DailyRewardPanel : public ShowHidable {
  public:
    static std::int64_t LastRewardTime();
    static void SetLastRewardTime(std::int64_t ticks);
    static bool HasPendingDailyReward();

    void SetParts(Engine::Text* chipValueTxt);
    void Show(bool animate, std::function<void()> completed) override;
    // Pays only while the panel is fully shown and the bonus is still due, so a second tap or a
    // tap during the hide animation does nothing.
    void Collect();
    int Chips() const { return _chips; }

  private:
    Engine::Handle<Engine::Text> _chipValueTxt;
    int _chips = 0;
};

}  // namespace Menu
