#include "server/api_request.h"

namespace Tavrin::Server {

bool ApiRequest::PercentDecode(const std::string& text, std::string& out, bool plusIsSpace) {
    out.clear();
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size())
                return false;
            int high = hex(text[i + 1]), low = hex(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            char decoded = static_cast<char>(high * 16 + low);
            if (decoded == '\0')
                return false;
            out += decoded;
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return true;
}

bool ApiRequest::SetTarget(const std::string& target) {
    if (target.empty() || target[0] != '/')
        return false;
    auto mark = target.find('?');
    if (!PercentDecode(target.substr(0, mark), path, false))
        return false;
    query.clear();
    if (mark == std::string::npos)
        return true;
    std::string rest = target.substr(mark + 1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        auto end = rest.find('&', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string pair = rest.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            std::string key, value;
            if (!PercentDecode(pair.substr(0, equals), key, true))
                return false;
            if (equals != std::string::npos && !PercentDecode(pair.substr(equals + 1), value, true))
                return false;
            query[key] = value;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace Tavrin::Server
