#pragma once
// One HTTP response of the API, free of the transport's types.

#include <memory>
#include <string>

namespace Tavrin::Server {

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body = "{}";
    // The error code of a refused request, for the request log.
    std::string error;
    // What went wrong inside, for the log only; never sent.
    std::string detail;
    // Seconds for a Retry-After header; 0 for none.
    int retryAfter = 0;
    // The protocol for an Upgrade header (a 426 names the one to switch to); empty for none.
    std::string upgrade = {};
    // A body shared with a cache, sent in place of `body` without a copy.
    std::shared_ptr<const std::string> sharedBody = {};

    const std::string& Body() const { return sharedBody ? *sharedBody : body; }
};

}  // namespace Tavrin::Server
