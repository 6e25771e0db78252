#pragma once

#include <memory>
#include <utility>

#include "platform/engine/completion.h"
#include "platform/engine/main_queue.h"
#include "platform/net/main_queue_link.h"
#include "platform/net/web_client.h"

// One web request awaited inside a frame task:
//   WebResponse response = co_await AwaitedWebRequest(world.Queue(), web, std::move(request));
// The client answers on its network thread; the answer is posted to the world's main queue and
// resumes the task there. Ending the wait early (the task's owner is gone) cuts the way back, so
// an answer that comes later is never posted, even when the world and its queue are gone too.
class AwaitedWebRequest {
  public:
    AwaitedWebRequest(Engine::MainQueue& queue, WebClient& web, WebRequest request)
        : _link(MainQueueLink::Make(queue)),
          _completion([link = _link, &web, request = std::move(request)](auto deliver) mutable {
              web.Send(std::move(request), [link, deliver](WebResponse response) {
                  link->Post([deliver, response = std::move(response)] { deliver(response); });
              });
          }) {}
    AwaitedWebRequest(const AwaitedWebRequest&) = delete;
    AwaitedWebRequest& operator=(const AwaitedWebRequest&) = delete;
    ~AwaitedWebRequest() { _link->Cut(); }

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> waiting) {
        return _completion.await_suspend(waiting);
    }
    WebResponse await_resume() { return _completion.await_resume(); }

  private:
    std::shared_ptr<MainQueueLink> _link;
    Engine::Completion<WebResponse> _completion;
};
