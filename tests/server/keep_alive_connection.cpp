/*
 * Keeps one socket open over several exchanges, so that a test can watch how the server treats a
 * connection. The constructor connects, Send completes one request and response, and Write and
 * ClosedByServer work on the bare socket. They share the state in Impl without a lock, so calls
 * must not overlap.
 */
#include "tests/server/keep_alive_connection.h"

#include <poll.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace Tavrin::Testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

struct KeepAliveConnection::Impl {
    net::io_context io;
    tcp::socket socket{io};
    // Lives as long as the socket, because a read can take in bytes past the current response that
    // the next Send needs.
    beast::flat_buffer buffer;
};

KeepAliveConnection::KeepAliveConnection(std::uint16_t port, const std::string& from)
    : _impl(std::make_unique<Impl>()) {
    if (!from.empty()) {
        _impl->socket.open(tcp::v4());
        _impl->socket.bind(tcp::endpoint(net::ip::make_address(from), 0));
    }
    _impl->socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
}

// Defined here because unique_ptr can only delete Impl where the type is complete.
KeepAliveConnection::~KeepAliveConnection() = default;

HttpReply KeepAliveConnection::Send(const std::string& method, const std::string& target,
                                    std::string* retryAfter, const std::string& body) {
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(true);
    if (!body.empty()) {
        request.set(http::field::content_type, "application/json");
        request.body() = body;
    }
    request.prepare_payload();
    http::write(_impl->socket, request);
    http::response<http::string_body> response;
    http::read(_impl->socket, _impl->buffer, response);
    if (retryAfter)
        *retryAfter = std::string(response[http::field::retry_after]);
    return {static_cast<int>(response.result_int()), response.body(),
            std::string(response[http::field::content_type])};
}

void KeepAliveConnection::Write(const std::string& bytes) {
    net::write(_impl->socket, net::buffer(bytes));
}

bool KeepAliveConnection::ClosedByServer(std::chrono::milliseconds wait) {
    pollfd descriptor{_impl->socket.native_handle(), POLLIN, 0};
    // A timeout gives 0 and a failure -1; both count as not closed.
    if (::poll(&descriptor, 1, static_cast<int>(wait.count())) <= 0)
        return false;
    char byte;
    beast::error_code ec;
    std::size_t read = _impl->socket.read_some(net::buffer(&byte, 1), ec);
    // A close shows up as an error with no bytes; had the server sent data, the read would succeed
    // and consume one byte.
    return ec && read == 0;
}

}  // namespace Tavrin::Testing
