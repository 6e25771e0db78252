#pragma once
#include <memory>
#include <optional>
#include <string>

#include "backend/image_task.h"
#include "platform/engine/component.h"

namespace Tavrin {

class Player;
class PlayerUI;

// Loads the picture of a seat whose avatar is a web address (a fake user's, a social network
// profile's) through ImageTask and shows it in the seat view; the view keeps its built-in picture
// meanwhile and when the download fails. Lives on the seat view's object, next to its PlayerUI.
class SeatPhotoLoader : public Engine::Component {
  public:
    // The address being shown or loaded; empty for a built-in avatar.
    const std::string& Url() const { return _url; }
    bool Loaded() const { return _applied; }

  protected:
    void Update() override;

  private:
    std::string _url;
    const Player* _seat = nullptr;
    std::optional<ImageTask> _task;
    bool _applied = false;
};

}  // namespace Tavrin
