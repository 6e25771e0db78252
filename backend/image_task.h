#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/task.h"
#include "platform/images/picture.h"

// One avatar picture loaded by URL without blocking the game: a built-in avatar ("local/{0}")
// at once, or a picture downloaded over http(s) by the world's PictureDownloader. Finished
// tasks go into a cache of the world's run, so each URL is downloaded once; a failed download
// is cached too. Callers keep the task, wait for it (co_await task.Wait()) or check IsDone each
// frame, and show SpriteOrBuiltIn.
class ImageTask {
  public:
    ImageTask(std::string url, bool caching = true, bool forceReload = false);

    bool IsDone() const;
    // None until done, and none after a failed download.
    std::shared_ptr<const Picture> Sprite() const;
    // The download's error; none on success; "Canceled" after Cancel.
    const std::optional<std::string>& Error() const;
    const std::string& Url() const;
    // The picture, or, while there is none (loading, missing, broken), the player's built-in one.
    std::shared_ptr<const Picture> SpriteOrBuiltIn() const;

    // A cancelled task that had not finished never becomes done.
    void Cancel();
    // Lasts while the task is not done.
    Engine::WaitUntil Wait() const;

    struct State;

  private:
    std::shared_ptr<State> _state;
};
