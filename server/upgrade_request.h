#pragma once
// A WebSocket upgrade handed from the HTTP transport to a WebSocketEndpoint: the open connection,
// the bytes already read past the request, the request itself and the caller's address.

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <string>

namespace Tavrin::Server {

struct UpgradeRequest {
    boost::beast::tcp_stream stream;
    boost::beast::flat_buffer buffer;
    boost::beast::http::request<boost::beast::http::string_body> request;
    std::string remoteAddress;
};

}  // namespace Tavrin::Server
