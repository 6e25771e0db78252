/*
 * Talks HTTP to a test server with synchronous calls, so the io_context in each function is local
 * and is never run. Get and Post only pick the verb and body and go through Send, where Beast
 * frames the request and parses the reply into plain values. Raw bypasses Beast's HTTP layer, for
 * bytes that are not a well-formed request. A failed connect or write throws.
 */
#include "tests/server/http_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace Tavrin::Testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

HttpReply HttpClient::Get(const std::string& target, const std::string& ticket) const {
    return Send("GET", target, "", ticket);
}

HttpReply HttpClient::Post(const std::string& target, const std::string& body,
                           const std::string& ticket) const {
    return Send("POST", target, body, ticket);
}

HttpReply HttpClient::Send(const std::string& method, const std::string& target, const std::string& body,
                           const std::string& ticket) const {
    net::io_context io;
    beast::tcp_stream stream(io);
    // A socket must be open before it can be bound; port 0 lets the system pick a free one.
    if (!_from.empty()) {
        stream.socket().open(tcp::v4());
        stream.socket().bind(tcp::endpoint(net::ip::make_address(_from), 0));
    }
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), _port));
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!ticket.empty())
        request.set(http::field::authorization, "Bearer " + ticket);
    request.body() = body;
    // Derives Content-Length from the body, so the body has to be set first.
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises Beast's default limit for response bodies to 64 << 20 = 67108864 bytes; a longer body
    // makes the read throw.
    parser.body_limit(64u << 20);
    http::read(stream, buffer, parser);
    auto& response = parser.get();
    beast::error_code ec;
    // With an error code a failed shutdown does not throw, and the reply already read is still
    // returned.
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    return {static_cast<int>(response.result_int()), response.body(),
            std::string(response[http::field::content_type])};
}

std::string HttpClient::Raw(const std::string& bytes) const {
    net::io_context io;
    tcp::socket socket(io);
    if (!_from.empty()) {
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(net::ip::make_address(_from), 0));
    }
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), _port));
    net::write(socket, net::buffer(bytes));
    std::string reply;
    beast::error_code ec;
    char chunk[4096];
    for (;;) {
        std::size_t n = socket.read_some(net::buffer(chunk), ec);
        // The end of the stream arrives as an error too, so a normal close and a reset both end
        // the loop.
        if (ec)
            break;
        reply.append(chunk, n);
    }
    return reply;
}

}  // namespace Tavrin::Testing
