#pragma once
// One picture the player may take as avatar on the avatar selection: the picture loaded from
// its address, a selection mark, and Clicked on a click. Owned by the avatar selection panel.

#include <optional>
#include <string>

#include "backend/image_task.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace Engine {
class Image;
class Texture;
}  // namespace Engine

class AvatarTileUI : public Engine::Selectable {
  public:
    Engine::UiEvent<AvatarTileUI&> Clicked;

    void SetParts(Engine::Image* img, Engine::GameObject* selectedEffect);
    Engine::Image* Img() const { return _img.Get(); }

    bool Selected() const { return _selected; }
    void SetSelected(bool value);
    const std::string& Url() const { return _url; }
    // Stores the address and loads its picture (when the tile is active).
    void SetUrl(const std::string& url);

    void OnPointerClick() override { Clicked.Invoke(*this); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Task LoadPicture();

    Engine::Handle<Engine::GameObject> _selectedEffect;
    Engine::Handle<Engine::Image> _img;
    bool _selected = false;
    std::string _url;
    std::optional<ImageTask> _imgTask;
};
