#pragma once
// One HTTP request as the API sees it, free of the transport's types.

#include <map>
#include <string>

namespace Tavrin::Server {

struct ApiRequest {
    std::string method;
    std::string path;  // without the query
    std::map<std::string, std::string> query;
    std::string authorization;
    std::string body;
    std::string remoteAddress;

    // Splits "target" into the decoded path and query parameters; false when it is malformed or
    // decodes to anything but UTF-8 text without NUL, which the databases would refuse.
    bool SetTarget(const std::string& target);
    static bool PercentDecode(const std::string& text, std::string& out, bool plusIsSpace);
    static bool IsText(const std::string& text);
};

}  // namespace Tavrin::Server
