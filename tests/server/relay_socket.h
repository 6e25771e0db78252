#pragma once
// A bare room relay client for tests: a WebSocket to /rooms that sends JSON frames and waits for
// the relay's, with the pings answered only while the test waits for a frame.

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Tavrin::Testing {

class RelaySocket {
  public:
    explicit RelaySocket(std::uint16_t port);
    ~RelaySocket();

    void Send(const nlohmann::json& frame);
    void SendText(const std::string& text);
    // The next frame within the time, or nothing when the socket closed or the time ran out.
    std::optional<nlohmann::json> Next(std::chrono::milliseconds within = std::chrono::seconds(3));
    // Frames up to the first of this kind ("ev"); nothing when none came in time.
    std::optional<nlohmann::json> Await(const std::string& event,
                                        std::chrono::milliseconds within = std::chrono::seconds(3));
    // True once the relay closed the socket within the time.
    bool ClosedWithin(std::chrono::milliseconds within);
    // Runs what has arrived without waiting (answering pings on the way).
    void Poll();
    // Of the frames arrived, drops those before the first of this kind and takes that one.
    std::optional<nlohmann::json> Take(const std::string& event);
    // Gone without a word, as a crashed client.
    void Crash();
    // Gone with a reset, as a client whose network broke.
    void Reset();
    // No more reading, so no more answered pings.
    bool silent = false;
    bool Closed() const { return _closed; }

  private:
    struct Impl;
    void Read();
    boost::asio::io_context _context;
    std::unique_ptr<Impl> _impl;
    std::deque<std::string> _frames;
    bool _closed = false;
};

}  // namespace Tavrin::Testing
