#include "platform/net/web_socket_link.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/net/url.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

struct WebSocketLink::Impl {
    net::io_context io;
    tcp::resolver resolver{io};
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    std::deque<std::string> writes;
    bool open = false;
    bool done = false;
    std::string host;
    std::string path;
    std::mutex mutex;  // guards callbacks against Close from the owner's thread
    Callbacks callbacks;
    std::thread thread;

    void Finish(const std::string& reason) {
        if (done)
            return;
        done = true;
        beast::error_code ec;
        beast::get_lowest_layer(ws).socket().close(ec);
        std::function<void(std::string)> closed;
        {
            std::lock_guard lock(mutex);
            closed = std::move(callbacks.closed);
            callbacks = {};
        }
        if (closed)
            closed(reason);
    }

    void Start(const Url& url) {
        host = url.host;
        resolver.async_resolve(
            url.host, std::to_string(url.port),
            [self = this](beast::error_code ec, tcp::resolver::results_type found) {
                if (ec)
                    return self->Finish("cannot resolve " + self->host + ": " + ec.message());
                beast::get_lowest_layer(self->ws).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(self->ws).async_connect(
                    found, [self](beast::error_code ec, const tcp::endpoint&) {
                        if (ec)
                            return self->Finish("cannot connect: " + ec.message());
                        self->Handshake();
                    });
            });
    }

    void Handshake() {
        beast::get_lowest_layer(ws).expires_never();
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.async_handshake(host, path, [self = this](beast::error_code ec) {
            if (ec)
                return self->Finish("handshake refused: " + ec.message());
            self->open = true;
            self->ws.text(true);
            {
                std::lock_guard lock(self->mutex);
                if (self->callbacks.opened)
                    self->callbacks.opened();
            }
            self->Read();
            if (!self->writes.empty())
                self->Write();
        });
    }

    void Read() {
        ws.async_read(buffer, [self = this](beast::error_code ec, std::size_t) {
            if (ec)
                return self->Finish(ec == websocket::error::closed ? "closed by the server" : ec.message());
            std::string frame = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            {
                std::lock_guard lock(self->mutex);
                if (self->callbacks.received)
                    self->callbacks.received(std::move(frame));
            }
            self->Read();
        });
    }

    void Write() {
        ws.async_write(net::buffer(writes.front()), [self = this](beast::error_code ec, std::size_t) {
            if (ec)
                return self->Finish(ec.message());
            self->writes.pop_front();
            if (!self->writes.empty())
                self->Write();
        });
    }
};

WebSocketLink::WebSocketLink(const std::string& serverUrl, const std::string& path, Callbacks callbacks)
    : _impl(std::make_unique<Impl>()) {
    _impl->path = path;
    _impl->callbacks = std::move(callbacks);
    auto url = Url::Parse(serverUrl);
    if (!url || url->Secure()) {
        // The realtime services are reached in the clear only, as the embedded server serves them.
        net::post(_impl->io, [impl = _impl.get(), text = serverUrl] {
            impl->Finish("no WebSocket address for " + text);
        });
    } else {
        _impl->Start(*url);
    }
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

WebSocketLink::~WebSocketLink() {
    Close();
    // Handlers hold plain pointers into the impl: it goes only after the thread has stopped.
    _impl->thread.join();
}

void WebSocketLink::Send(std::string frame) {
    net::post(_impl->io, [impl = _impl.get(), frame = std::move(frame)]() mutable {
        if (impl->done)
            return;
        impl->writes.push_back(std::move(frame));
        if (impl->open && impl->writes.size() == 1)
            impl->Write();
    });
}

void WebSocketLink::Close() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->callbacks = {};
    }
    net::post(_impl->io, [impl = _impl.get()] {
        impl->done = true;
        beast::error_code ec;
        beast::get_lowest_layer(impl->ws).socket().close(ec);
        impl->resolver.cancel();
        impl->io.stop();
    });
}
