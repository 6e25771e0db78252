#pragma once

namespace Tavrin {

class Player;
class PlayerController;

// Makes a seat a computer seat or the local human's seat.
class PlayerExtensions {
  public:
    // Attaches a new AIPlayerController to the seat's object and makes it the seat's controller.
    static void SetAsAIPlayer(Player& seat);
    // Marks the seat as the local human's and gives it the scene's human controller (the
    // registered LocalController), or the given one: a headless table plays the human's seat
    // with a computer controller through the same interface.
    static void SetAsLocalPlayer(Player& seat, PlayerController* controller = nullptr);
};

// The scene's one human action panel registers itself here, so that SetAsLocalPlayer finds it
// even while the panel is hidden.
class LocalController {
  public:
    static PlayerController* Get();
    static void Set(PlayerController* controller);
};

}  // namespace Tavrin
