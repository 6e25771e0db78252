/*
 * Runs one WebSocket client on an io_context of its own that turns only inside the calls that wait
 * or poll, so a test decides when incoming traffic is handled. One read is kept pending; its
 * handler cuts each message into lines and queues them in _frames, and Next, Await and Take parse
 * them as JSON on the way out. A failed read, Crash or Reset sets _closed, which ends the waits.
 */
#include "tests/server/relay_socket.h"

#include <algorithm>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace Tavrin::Testing {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

struct RelaySocket::Impl {
    explicit Impl(boost::asio::io_context& context) : ws(context) {}
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
};

RelaySocket::RelaySocket(std::uint16_t port) : _impl(std::make_unique<Impl>(_context)) {
    // Connecting, the handshake and the first read must come in this order. The first two block
    // and throw on failure, so a constructed socket has been accepted at /rooms.
    _impl->ws.next_layer().connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    _impl->ws.handshake("127.0.0.1:" + std::to_string(port), "/rooms");
    _impl->ws.text(true);
    Read();
}

RelaySocket::~RelaySocket() {
    beast::error_code ignored;
    _impl->ws.next_layer().close(ignored);
}

void RelaySocket::Read() {
    _impl->ws.async_read(_impl->buffer, [this](beast::error_code ec, std::size_t) {
        if (ec) {
            _closed = true;
            return;
        }
        // Several frames in one message, one a line.
        const std::string message = beast::buffers_to_string(_impl->buffer.data());
        for (std::size_t begin = 0; begin < message.size();) {
            // Without a newline find gives npos, which min turns into the message's end. "a\nb"
            // yields "a" and "b"; a trailing newline adds no empty frame.
            const std::size_t end = std::min(message.find('\n', begin), message.size());
            _frames.push_back(message.substr(begin, end - begin));
            begin = end + 1;
        }
        // The buffer appends, so without this the next message would arrive with the old one in
        // front.
        _impl->buffer.consume(_impl->buffer.size());
        Read();
    });
}

void RelaySocket::Send(const nlohmann::json& frame) {
    SendText(frame.dump());
}

void RelaySocket::SendText(const std::string& text) {
    beast::error_code ignored;
    _impl->ws.write(boost::asio::buffer(text), ignored);
}

std::optional<nlohmann::json> RelaySocket::Next(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (_frames.empty() && !_closed && std::chrono::steady_clock::now() < deadline) {
        // A context that ran out of work stays stopped and would return at once until restarted.
        _context.restart();
        _context.run_one_until(deadline);
    }
    // Frames queued before the socket closed are still handed out.
    if (_frames.empty())
        return std::nullopt;
    std::string text = std::move(_frames.front());
    _frames.pop_front();
    return nlohmann::json::parse(text);
}

std::optional<nlohmann::json> RelaySocket::Await(const std::string& event, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline covers all skipped frames together, and less than a millisecond left rounds
        // down to zero.
        if (left.count() <= 0)
            return std::nullopt;
        auto frame = Next(left);
        if (!frame)
            return std::nullopt;
        if (frame->value("ev", "") == event)
            return frame;
    }
}

bool RelaySocket::ClosedWithin(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!_closed && std::chrono::steady_clock::now() < deadline) {
        // Waiting for the close discards queued frames, so read any that matter first.
        _frames.clear();
        _context.restart();
        _context.run_one_until(deadline);
    }
    return _closed;
}

void RelaySocket::Poll() {
    _context.restart();
    _context.poll();
}

std::optional<nlohmann::json> RelaySocket::Take(const std::string& event) {
    // Looks only at what is already queued; call Poll first to bring in new frames.
    while (!_frames.empty()) {
        auto frame = nlohmann::json::parse(_frames.front());
        _frames.pop_front();
        if (frame.value("ev", "") == event)
            return frame;
    }
    return std::nullopt;
}

void RelaySocket::Crash() {
    beast::error_code ignored;
    _impl->ws.next_layer().close(ignored);
    _closed = true;
}

void RelaySocket::Reset() {
    beast::error_code ignored;
    // Lingering for zero seconds makes the close send a TCP reset instead of an orderly end.
    _impl->ws.next_layer().set_option(boost::asio::socket_base::linger(true, 0), ignored);
    _impl->ws.next_layer().close(ignored);
    _closed = true;
}

}  // namespace Tavrin::Testing
