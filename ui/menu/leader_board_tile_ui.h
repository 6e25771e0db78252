#pragma once
// One row of the leaderboard: place, picture, name and chips, the player's own row marked and its
// name drawn in the second colour. Lives on the row's object, made by LeadersBoardPanel.

#include <array>
#include <memory>
#include <optional>

#include "backend/image_task.h"
#include "backend/user.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui/rgba.h"

namespace Engine {
class Image;
class Text;
class Texture;
}  // namespace Engine

namespace Menu {

class LeaderBoardTileUI : public Engine::Component {
  public:
    struct ViewModel {
        int No = 0;
        bool IsMine = false;
        Game::User User;
    };

    void SetParts(Engine::Text* nameTxt, Engine::Text* noTxt, Engine::Text* coinTxt,
                  Engine::GameObject* mineEffect, Engine::Image* img = nullptr);
    const ViewModel& MViewModel() const { return _mViewModel; }
    void SetMViewModel(ViewModel model);

    // Entry 0 for other players' names, entry 1 for the player's own.
    std::array<Engine::Rgba, 2> _normalAndMineNameTxtColors{Engine::Rgba{0.925f, 0.902f, 0.839f, 1},
                                                            Engine::Rgba{0.957f, 0.820f, 0.478f, 1}};

  protected:
    // Shows the row's picture once its download is done; one that fails leaves the image empty.
    void Update() override;

  private:
    Engine::Handle<Engine::Text> _nameTxt, _noTxt, _coinTxt;
    Engine::Handle<Engine::Image> _img;
    std::optional<ImageTask> _imageTask;
    bool _pictureShown = false;
    Engine::Handle<Engine::GameObject> _mineEffect;
    ViewModel _mViewModel;
};

}  // namespace Menu
