#pragma once
#include <string>

namespace Tavrin {

class Player;

// What a seat tells the view it is shown in: cards, toasts, chip movements and sounds. The
// table's seat views implement it; a headless table has none, and the seat then skips every
// presentation step (including its timed animations).
class SeatPresenter {
  public:
    enum class Sound { TurnIn = 0, TurnDing = 1, Chip = 2, Win = 3, Fold = 4 };

    virtual ~SeatPresenter() = default;

    // The seat now shown here (none when unlinked).
    virtual void LinkPlayer(Player* /*player*/) {}
    // The seat's card views: card i face up when faceUp, the remaining views hidden.
    virtual void RefreshCards(const Player& /*player*/, bool /*faceUp*/) {}
    virtual void HideCards() {}
    virtual void ShowToast(const std::string& /*text*/, float /*seconds*/) {}
    virtual void BetChips(int /*pieces*/) {}
    // Chip pieces moving from another seat's view to this one.
    virtual void WinChips(SeatPresenter* /*from*/, int /*pieces*/) {}
    virtual void PushChips(int /*pieces*/) {}
    virtual void PlayOneShot(Sound /*sound*/) {}
    virtual void StopTurnSound() {}
    // The id of the seat shown here now, or the last one shown.
    virtual int LastSeatId() const { return -1; }
};

}  // namespace Tavrin
