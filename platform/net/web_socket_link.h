#pragma once
#include <functional>
#include <memory>
#include <string>

// One WebSocket connection to the game's server, on a network thread of its own: the realtime
// clients' transport. The callbacks run on that thread (the owner posts them to its world's main
// queue); after Close, or once the link is destroyed, none runs. Frames sent before the
// handshake completes wait for it. Beast stays in the .cpp.
class WebSocketLink {
  public:
    struct Callbacks {
        std::function<void()> opened;
        std::function<void(std::string frame)> received;
        // Once, when the link fails to open or ends; `reason` is for the log.
        std::function<void(std::string reason)> closed;
    };

    // `serverUrl`: "http://host:port" (the backend's address); `path`: "/chat", "/push".
    WebSocketLink(const std::string& serverUrl, const std::string& path, Callbacks callbacks);
    ~WebSocketLink();

    void Send(std::string frame);
    void Close();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
