#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/images/picture.h"

class MainQueueLink;
class WebClient;

// Downloads pictures by URL over http(s) only, with caps on bytes and pixel size, decoding them
// on the network thread; the answer reaches the main thread through the world's queue. Redirects
// are not followed. A world service, shared by every ImageTask of the world.
class PictureDownloader {
  public:
    struct Limits {
        std::size_t maxBytes = 2 << 20;
        int maxSide = 1024;
    };
    PictureDownloader(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, Limits limits);
    PictureDownloader(Engine::MainQueue& queue, std::shared_ptr<WebClient> web);
    ~PictureDownloader();

    // completed(picture, error): a picture and an empty error, or no picture and why.
    using Completed = std::function<void(std::shared_ptr<const Picture> picture, const std::string& error)>;
    void Download(const std::string& url, Completed completed);

  private:
    Engine::MainQueue& _queue;
    std::shared_ptr<MainQueueLink> _link;
    std::shared_ptr<WebClient> _web;
    Limits _limits;
};
