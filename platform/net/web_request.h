#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One HTTP exchange as the web client runs it.
struct WebRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/json";
    // A longer answer is cut off and reported as an error.
    std::size_t maxBytes = 1 << 20;
    std::chrono::milliseconds timeout{15000};
};

struct WebResponse {
    // Empty when an answer arrived (whatever its status); else why none did.
    std::string error;
    int status = 0;
    std::string body;
    std::string contentType;
};
