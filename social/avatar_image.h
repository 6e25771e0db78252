#pragma once
// A friend's picture on an image of a social panel: the picture at the user's avatar URL through
// ImageTask (cached for the run), and the first built-in avatar until it is there or when the
// download fails. Lives on the image's object.

#include <memory>
#include <optional>
#include <string>

#include "backend/image_task.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace Engine {
class Image;
class Texture;
}  // namespace Engine

class AvatarImage : public Engine::Component {
  public:
    void SetImage(Engine::Image* image);
    // A new URL drops the download of the earlier one; the same URL changes nothing.
    void SetUrl(const std::string& url);
    // Whether the downloaded picture (not the stand-in) shows.
    bool ShowsPicture() const { return _shownPicture != nullptr; }

  protected:
    void Update() override;

  private:
    Engine::Handle<Engine::Image> _image;
    std::optional<ImageTask> _task;
    std::shared_ptr<const Picture> _shownPicture;
    bool _standInShown = false;
};
