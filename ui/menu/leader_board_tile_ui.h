#pragma once
// One row of the leaderboard: place, name and chips, the player's own row marked and its name
// drawn in the second colour. Lives on the row's object, made by LeadersBoardPanel.

#include <array>

#include "backend/user.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui/rgba.h"

namespace Engine {
class Text;
}

namespace Menu {

class LeaderBoardTileUI : public Engine::Component {
  public:
    struct ViewModel {
        int No = 0;
        bool IsMine = false;
        Game::User User;
    };

    void SetParts(Engine::Text* nameTxt, Engine::Text* noTxt, Engine::Text* coinTxt,
                  Engine::GameObject* mineEffect);
    const ViewModel& MViewModel() const { return _mViewModel; }
    void SetMViewModel(ViewModel model);

    // Entry 0 for other players' names, entry 1 for the player's own.
    std::array<Engine::Rgba, 2> _normalAndMineNameTxtColors{Engine::Rgba{0.925f, 0.902f, 0.839f, 1},
                                                            Engine::Rgba{0.957f, 0.820f, 0.478f, 1}};

  private:
    Engine::Handle<Engine::Text> _nameTxt, _noTxt, _coinTxt;
    Engine::Handle<Engine::GameObject> _mineEffect;
    ViewModel _mViewModel;
};

}  // namespace Menu
