#pragma once

namespace Engine {
class World;
}

namespace Tavrin {

class Player;
class PlayerController;

// Makes a seat a computer seat or the local human's seat.
class PlayerExtensions {
  public:
    // Attaches a new AIPlayerController to the seat's object and makes it the seat's controller.
    static void SetAsAIPlayer(Player& seat);
    // Marks the seat as the local human's and gives it the scene's human controller (the
    // LocalController registered in the seat's world), or the given one: a headless table plays the human's
    // seat with a computer controller through the same interface.
    static void SetAsLocalPlayer(Player& seat, PlayerController* controller = nullptr);
};

// The scene's one human action panel registers itself here, so that SetAsLocalPlayer finds it
// even while the panel is hidden. One slot per world; the forms without a world use the one
// whose frame, scene load or Scope runs on this thread: without one Get finds nothing and Set
// throws InvalidOperation("No world is current").
class LocalController {
  public:
    static PlayerController* Get(const Engine::World& world);
    static PlayerController* Get();
    static void Set(Engine::World& world, PlayerController* controller);
    static void Set(PlayerController* controller);
};

}  // namespace Tavrin
