#pragma once

#include <functional>
#include <memory>

#include "platform/net/web_request.h"

// Runs HTTP and HTTPS requests on a network thread of its own (Boost.Beast, kept in the .cpp).
// The callback runs on that network thread: adapters post what they make of it to their world's
// main queue. Destroying the client stops the thread; callbacks of unfinished requests are then
// never called. Shared by the adapters of one client (a world service).
class WebClient {
  public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    using Callback = std::function<void(WebResponse response)>;
    void Send(WebRequest request, Callback callback);

    // Runs once on the network thread before the first request goes out, and may block it: the
    // game's embedded server uses it to hold requests until it answers.
    void SetBeforeFirstRequest(std::function<void()> wait);

    struct Impl;

  private:
    std::shared_ptr<Impl> _impl;
};
