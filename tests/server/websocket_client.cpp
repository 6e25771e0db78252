/*
 * Runs a Beast WebSocket on a background thread and hands its frames to the test through a queue.
 * The constructor connects and shakes hands synchronously, arms the first read and only then
 * starts the thread. From there the socket and the list of pending writes belong to that thread:
 * Send and Kill post their work to it. Received frames and the closed flag cross over under the
 * mutex, with the condition variable waking a waiting Next.
 */
#include "tests/server/websocket_client.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Tavrin::Testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

struct WebSocketClient::Impl {
    net::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    // Used only inside handlers on the io thread, so it needs no lock. The front string must stay
    // in place while it is being written.
    std::deque<std::string> writes;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::string> frames;
    bool closed = false;

    void Read() {
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            std::lock_guard lock(mutex);
            if (ec) {
                closed = true;
            } else {
                frames.push_back(beast::buffers_to_string(buffer.data()));
                buffer.consume(buffer.size());
            }
            arrived.notify_all();
            // Rearming under the lock is fine, as Asio does not run the new handler inside
            // async_read. After an error no read is armed, which lets run() finish.
            if (!ec)
                Read();
        });
    }

    void Write() {
        // Beast allows one write at a time, so the next one starts only from the completion of the
        // last.
        ws.async_write(net::buffer(writes.front()), [this](beast::error_code ec, std::size_t) {
            writes.pop_front();
            if (!ec && !writes.empty())
                Write();
        });
    }
};

WebSocketClient::WebSocketClient(std::uint16_t port, const std::string& path)
    : _impl(std::make_unique<Impl>()) {
    beast::get_lowest_layer(_impl->ws).connect(
        net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    _impl->ws.handshake("127.0.0.1", path);
    _impl->ws.text(true);
    // A read must be pending before the thread starts, or run() would find no work and return at
    // once.
    _impl->Read();
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

WebSocketClient::~WebSocketClient() {
    // Closing the socket fails the pending read, so run() runs out of work and the join can end.
    // Impl is freed only after that.
    Kill();
    _impl->thread.join();
}

void WebSocketClient::Send(const nlohmann::json& message) {
    net::post(_impl->io, [impl = _impl.get(), text = message.dump()] {
        impl->writes.push_back(text);
        // A size of one means nothing was in flight; with more, the running write's completion
        // picks this one up.
        if (impl->writes.size() == 1)
            impl->Write();
    });
}

std::optional<nlohmann::json> WebSocketClient::Next(std::chrono::milliseconds wait) {
    std::unique_lock lock(_impl->mutex);
    _impl->arrived.wait_for(lock, wait, [this] { return !_impl->frames.empty() || _impl->closed; });
    // Frames are looked at before the closed flag, so those that came ahead of a disconnect can
    // still be taken.
    if (_impl->frames.empty())
        return std::nullopt;
    auto text = std::move(_impl->frames.front());
    _impl->frames.pop_front();
    // Text that is not JSON comes back as a discarded value and does not throw.
    return nlohmann::json::parse(text, nullptr, false);
}

std::optional<nlohmann::json> WebSocketClient::NextEvent(const std::string& event,
                                                         std::chrono::milliseconds wait) {
    // One deadline covers all skipped frames, so a stream of other events cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        auto frame = Next(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
        if (!frame)
            return std::nullopt;
        if ((*frame)["ev"] == event)
            return frame;
    }
    return std::nullopt;
}

void WebSocketClient::Kill() {
    net::post(_impl->io, [impl = _impl.get()] {
        beast::error_code ec;
        beast::get_lowest_layer(impl->ws).socket().close(ec);
    });
}

bool WebSocketClient::Closed() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->closed;
}

}  // namespace Tavrin::Testing
