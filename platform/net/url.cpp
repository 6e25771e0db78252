/*
 * Takes an address apart by hand and judges from the host's spelling whether it means this
 * machine. Parse goes from left to right over views into the caller's text and returns nullopt at
 * the first part it cannot accept, so a half-filled Url never gets out. IsLoopback works on the
 * host that Parse stored and looks up no name.
 */
#include "platform/net/url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

std::optional<Url> Url::Parse(std::string_view text) {
    Url url;
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    std::string scheme(text.substr(0, schemeEnd));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    url.scheme = scheme;
    std::string_view rest = text.substr(schemeEnd + 3);
    const auto pathStart = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, pathStart);
    if (pathStart != std::string_view::npos) {
        url.target = std::string(rest.substr(pathStart));
        if (url.target.front() == '?')
            url.target.insert(url.target.begin(), '/');
    }
    // An @ sets user information apart from the host, and Url has no field for it.
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string_view host = authority;
    std::string_view port;
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // "[::1]:8080" gives the host "::1" and the port "8080"; the resolver takes the host
        // without brackets.
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return std::nullopt;
            port = authority.substr(close + 2);
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty())
        return std::nullopt;
    // Host and target both end up in the request's head, where a line break would begin a new
    // header.
    for (unsigned char c : host)
        if (c <= ' ' || c >= 0x7f)
            return std::nullopt;
    url.host = std::string(host);
    url.port = url.Secure() ? 443 : 80;
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return std::nullopt;
        url.port = static_cast<std::uint16_t>(value);
    }
    for (unsigned char c : url.target)
        if (c <= ' ' || c >= 0x7f)
            return std::nullopt;
    return url;
}

bool Url::IsLoopback() const {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "localhost" || lower == "::1")
        return true;
    // 127.a.b.c, written out in full: "127.evil.example" is a name, not an address.
    if (!lower.starts_with("127."))
        return false;
    int parts = 0;
    std::string_view rest(lower);
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        std::string_view piece = rest.substr(0, dot);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() || value > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        rest = rest.substr(dot + 1);
    }
    // "127.1" has two parts and does not count.
    return parts == 4;
}
