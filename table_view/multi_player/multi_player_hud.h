#pragma once
#include <vector>

#include "platform/engine/fwd.h"

class ShowHidable;

namespace Tavrin {

class PlayerAdapter;

namespace MultiPlayer {

class GameOverPanel;
class MainMenuPanel;

// Builds what only an online table's HUD has: the in-table menu with its leave and chat buttons,
// the game-over panel, the connection handler with its "Reconnecting…" line, and on every seat
// view the loader of web pictures and the dropped-player mark. Called by the table view's scene
// builder for a multiplayer table; everything it makes lives with the table scene.
class MultiPlayerHud {
  public:
    struct Made {
        MainMenuPanel* mainMenuPanel = nullptr;
        GameOverPanel* gameOverPanel = nullptr;
        ShowHidable* connectingPanel = nullptr;
    };
    static Made Build(Engine::World& world, Engine::GameObject& hud,
                      const std::vector<PlayerAdapter*>& seats);
};

}  // namespace MultiPlayer
}  // namespace Tavrin
