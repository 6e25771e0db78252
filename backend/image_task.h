#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/engine/task.h"
#include "platform/images/picture.h"

// One avatar picture loaded by URL without blocking the game: a built-in avatar ("local/{0}")
// at once, or a picture downloaded over http(s) by the world's PictureDownloader. Finished
// tasks go into a cache of the world's run, so each URL is downloaded once; a failed download
// is cached too. Callers keep the task, wait for it (co_await task.Wait()) or check IsDone each
// frame, and show SpriteOrBuiltIn.
//
// The constructor without a world uses the one whose frame, scene load or Scope runs on this
// thread. With no such world there is no cache and no downloader: a built-in avatar still
// loads, a download fails at once.
class ImageTask {
  public:
    // The world must outlive a download it starts.
    ImageTask(Engine::World& world, std::string url, bool caching = true, bool forceReload = false);
    ImageTask(std::string url, bool caching = true, bool forceReload = false);

    bool IsDone() const;
    // None until done, and none after a failed download.
    std::shared_ptr<const Picture> Sprite() const;
    // The download's error; none on success; "Canceled" after Cancel.
    const std::optional<std::string>& Error() const;
    const std::string& Url() const;
    // The picture, or, while there is none (loading, missing, broken), the built-in one of the
    // current world's player (the first built-in one without a current world).
    std::shared_ptr<const Picture> SpriteOrBuiltIn() const;

    // A cancelled task that had not finished never becomes done.
    void Cancel();
    // Lasts while the task is not done.
    Engine::WaitUntil Wait() const;

    struct State;

  private:
    void Begin(Engine::World* world, std::string url, bool caching, bool forceReload);

    std::shared_ptr<State> _state;
};
