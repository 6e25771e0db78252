#pragma once
// One HTTP/1.1 keep-alive connection to a test server on 127.0.0.1, for tests of what the
// transport does per connection. Beast stays in the .cpp.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/server/http_client.h"

namespace Tavrin::Testing {

class KeepAliveConnection {
  public:
    // `from`: the local address to connect from, any of 127.0.0.0/8, to play another client.
    explicit KeepAliveConnection(std::uint16_t port, const std::string& from = "");
    ~KeepAliveConnection();

    // Sends one request and reads the answer; `retryAfter` receives the Retry-After header.
    HttpReply Send(const std::string& method, const std::string& target, std::string* retryAfter = nullptr,
                   const std::string& body = "");
    // Writes bytes as they are, without reading.
    void Write(const std::string& bytes);
    // True when the server closes the connection within `wait` without sending anything.
    bool ClosedByServer(std::chrono::milliseconds wait);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Tavrin::Testing
