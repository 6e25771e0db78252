#pragma once
// The server's counters in the Prometheus text format: requests, errors, a latency histogram and
// the open connections. Updated from every transport thread; owned by TavrinServer.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace Tavrin::Server {

class Metrics {
  public:
    static constexpr std::array<double, 13> BUCKETS = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                       0.1,    0.25,  0.5,    1.0,   2.5,  5.0};

    void CountRequest(int status, double seconds);
    void ConnectionOpened() { ++_openConnections; }
    void ConnectionClosed() { --_openConnections; }
    std::string Render() const;

  private:
    std::atomic<std::uint64_t> _requests{0};
    std::atomic<std::uint64_t> _clientErrors{0};
    std::atomic<std::uint64_t> _serverErrors{0};
    std::array<std::atomic<std::uint64_t>, BUCKETS.size()> _buckets{};
    std::atomic<std::uint64_t> _microsecondsTotal{0};
    std::atomic<std::int64_t> _openConnections{0};
};

}  // namespace Tavrin::Server
