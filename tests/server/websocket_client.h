#pragma once
// A WebSocket client for tests against a real server on 127.0.0.1: frames arrive on a thread of
// its own and wait in a queue for the test to take them. Beast stays in the .cpp.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Tavrin::Testing {

class WebSocketClient {
  public:
    // Connects and completes the handshake, or throws.
    WebSocketClient(std::uint16_t port, const std::string& path);
    ~WebSocketClient();

    void Send(const nlohmann::json& message);
    // The next frame, or nothing when none came within `wait` or the connection is gone.
    std::optional<nlohmann::json> Next(std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
    // The next frame whose "ev" is `event`, skipping others.
    std::optional<nlohmann::json> NextEvent(const std::string& event,
                                            std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
    // Drops the socket without a closing handshake, as a crashed client would.
    void Kill();
    bool Closed() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Tavrin::Testing
