/*
 * Resolves a picture URL in a fixed order: the world's cache of finished tasks, then the built-in
 * avatars, then the downloader. Begin runs in the constructor and either completes the state at
 * once or leaves it running until the download callback calls Finish. The state is shared by the
 * task, the callback, the waits and the cache, so it can outlive the ImageTask that made it.
 */
#include "backend/image_task.h"

#include <map>

#include "backend/resource_manager.h"
#include "platform/engine/world.h"
#include "platform/images/picture_downloader.h"

struct ImageTask::State {
    std::string url;
    bool caching = true;
    bool isDone = false;
    bool running = false;
    std::shared_ptr<const Picture> sprite;
    std::optional<std::string> error;
};

namespace {

// The finished tasks of one world's run, by URL; never emptied.
struct ImageTaskCache {
    std::map<std::string, std::shared_ptr<const ImageTask::State>> tasks;
};

ImageTaskCache& CacheOf(Engine::World& world) {
    return world.GetOrCreate<ImageTaskCache>();
}

// Turning caching off keeps this result out of the cache, but Begin still looks there for an
// earlier one.
void Finish(Engine::World* world, const std::shared_ptr<ImageTask::State>& state) {
    state->running = false;
    state->isDone = true;
    if (state->caching && world)
        CacheOf(*world).tasks[state->url] = state;
}

}  // namespace

ImageTask::ImageTask(Engine::World& world, std::string url, bool caching, bool forceReload) {
    Begin(&world, std::move(url), caching, forceReload);
}

ImageTask::ImageTask(std::string url, bool caching, bool forceReload) {
    Begin(Engine::World::Current(), std::move(url), caching, forceReload);
}

void ImageTask::Begin(Engine::World* world, std::string url, bool caching, bool forceReload) {
    _state = std::make_shared<State>();
    _state->url = std::move(url);
    _state->caching = caching;
    // forceReload skips only the lookup; with caching on, the new result replaces the entry for
    // the URL.
    if (world && !forceReload) {
        auto& cache = CacheOf(*world).tasks;
        if (auto found = cache.find(_state->url); found != cache.end()) {
            // The result is copied into this task's own state, so cancelling this task does not
            // mark the cached entry as cancelled.
            _state->isDone = found->second->isDone;
            _state->sprite = found->second->sprite;
            _state->error = found->second->error;
            return;
        }
    }
    if (ResourceManager::IsLocalUrl(_state->url)) {
        // A local URL that matches no avatar still finishes, with neither a picture nor an error;
        // SpriteOrBuiltIn then supplies the fallback.
        if (auto index = ResourceManager::GetAvatarByUrl(_state->url))
            _state->sprite = Picture::BuiltIn(*index);
        Finish(world, _state);
        return;
    }
    auto* downloader = world ? world->GetService<PictureDownloader>() : nullptr;
    if (!downloader) {
        _state->error = "pictures cannot be downloaded here";
        Finish(world, _state);
        return;
    }
    // Set before the request starts, because the callback drops its answer while this is false,
    // even an answer given before Download returns.
    _state->running = true;
    downloader->Download(_state->url, [world, state = _state](std::shared_ptr<const Picture> picture,
                                                              const std::string& error) {
        if (!state->running)
            return;  // cancelled
        state->sprite = std::move(picture);
        if (!error.empty())
            state->error = error;
        Finish(world, state);
    });
}

bool ImageTask::IsDone() const {
    return _state->isDone;
}

std::shared_ptr<const Picture> ImageTask::Sprite() const {
    return _state->sprite;
}

const std::optional<std::string>& ImageTask::Error() const {
    return _state->error;
}

const std::string& ImageTask::Url() const {
    return _state->url;
}

std::shared_ptr<const Picture> ImageTask::SpriteOrBuiltIn() const {
    if (_state->sprite)
        return _state->sprite;
    return Picture::BuiltIn(Engine::World::Current() ? ResourceManager::SelectedAvatar() : 0);
}

// Clearing running makes the download callback drop its result, so a download cancelled on the way
// does not reach the cache.
void ImageTask::Cancel() {
    _state->error = "Canceled";
    _state->running = false;
}

Engine::WaitUntil ImageTask::Wait() const {
    // The condition holds the state and not the task, so the wait stays valid after the ImageTask
    // is destroyed.
    return Engine::WaitUntil{[state = _state] { return state->isDone; }};
}
