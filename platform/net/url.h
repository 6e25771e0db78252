#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An http or https address split into the parts a request needs. Anything else (file:, data:,
// a missing host, a bad port) does not parse.
struct Url {
    std::string scheme;  // "http" or "https"
    std::string host;
    std::uint16_t port = 0;
    std::string target = "/";  // path and query

    static std::optional<Url> Parse(std::string_view text);
    bool Secure() const { return scheme == "https"; }
    // localhost, 127.0.0.0/8 or ::1: traffic that never leaves the machine.
    bool IsLoopback() const;
};
