#pragma once
// A small blocking HTTP/1.1 client for tests against a real server on 127.0.0.1, one connection
// per request. Beast stays in the .cpp.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Tavrin::Testing {

struct HttpReply {
    int status = 0;
    std::string body;
    std::string contentType;
    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class HttpClient {
  public:
    // `from`: the local address to connect from, any of 127.0.0.0/8, to play another client.
    explicit HttpClient(std::uint16_t port, std::string from = "") : _port(port), _from(std::move(from)) {}

    HttpReply Get(const std::string& target, const std::string& ticket = "") const;
    HttpReply Post(const std::string& target, const std::string& body, const std::string& ticket = "") const;
    HttpReply Post(const std::string& target, const nlohmann::json& body,
                   const std::string& ticket = "") const {
        return Post(target, body.dump(), ticket);
    }
    HttpReply Send(const std::string& method, const std::string& target, const std::string& body,
                   const std::string& ticket) const;
    // Writes bytes as they are and returns what comes back until the server closes.
    std::string Raw(const std::string& bytes) const;

  private:
    std::uint16_t _port;
    std::string _from;
};

}  // namespace Tavrin::Testing
