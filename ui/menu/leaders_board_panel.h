#pragma once
// The chip leaderboard: loads the top players of the statistic "Coins" from the backend on every
// opening and lists them, the player's own row marked; on failure an error line and a try-again
// button. Open it with Show(animate, completed). Owned by the menu scene.

#include <functional>
#include <vector>

#include "backend/user.h"
#include "platform/engine/handle.h"
#include "ui/show_hidable.h"

namespace Engine {
class Text;
}

namespace Menu {

class LeaderBoardTileUI;

class LeadersBoardPanel : public ShowHidable {
  public:
    // Builds one row inside the content; the builder of the scene supplies it.
    using RowTemplate = std::function<LeaderBoardTileUI*(Engine::GameObject& content, int index)>;

    void SetParts(Engine::GameObject* content, Engine::GameObject* loadingEffect,
                  Engine::GameObject* errorGroup, Engine::Text* errorTxt, RowTemplate rowTemplate);
    void LoadLeadersboard();
    void OnClickTryAgain();
    const std::vector<Engine::Handle<LeaderBoardTileUI>>& Tiles() const { return _tiles; }

  protected:
    void OnEnable() override;

  private:
    void OnLoaded(const std::vector<Game::User>& users, bool failed);

    Engine::Handle<Engine::GameObject> _content, _loadingEffect, _errorGroup;
    Engine::Handle<Engine::Text> _errorTxt;
    RowTemplate _rowTemplate;
    std::vector<Engine::Handle<LeaderBoardTileUI>> _tiles;
    // Each load's answer carries its number: only the latest one may fill the list.
    int _load = 0;
};

}  // namespace Menu
