#pragma once
// One structured line per answered request (JSON: time, method, path, status, error, duration,
// sizes, address) on standard output through spdlog, for the journal. Tickets, bodies and query
// texts are never written. Turned off, it still writes the answers that went wrong on the server
// (5xx) with their cause: errors are always logged. Owned by TavrinServer.

#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace Tavrin::Server {

struct ApiRequest;
struct ApiResponse;

class RequestLog {
  public:
    explicit RequestLog(bool enabled);
    ~RequestLog();

    void Write(const ApiRequest& request, const ApiResponse& response, double seconds) const;
    void Note(const std::string& line) const;

  private:
    std::shared_ptr<spdlog::logger> _logger;
    bool _enabled;
};

}  // namespace Tavrin::Server
