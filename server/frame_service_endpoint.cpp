#include "server/frame_service_endpoint.h"

#include <utility>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <thread>
#include <unordered_map>

#include "server/frame_service.h"
#include "server/upgrade_request.h"

namespace Tavrin::Server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

struct Connection;

}  // namespace

struct FrameEndpointCore {
    FrameEndpointCore(FrameService& service, FrameEndpointOptions options)
        : service(service), options(std::move(options)), work(net::make_work_guard(io)), timer(io) {}

    void StartTicking() {
        timer.expires_after(options.tick);
        timer.async_wait([this](beast::error_code ec) {
            if (ec)
                return;
            service.Tick();
            if (options.onTick)
                options.onTick();
            Flush();
            StartTicking();
        });
    }

    // On the service's thread: hands every waiting frame to its connection.
    void Flush();
    void Opened(const std::shared_ptr<Connection>& connection);
    void Closed(const std::shared_ptr<Connection>& connection);

    FrameService& service;
    FrameEndpointOptions options;
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work;
    net::steady_timer timer;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> count{0};
    // Only on the service's thread.
    std::unordered_map<FrameService::SessionId, std::weak_ptr<Connection>> connections;
};

namespace {

// One client's socket. Reads and writes run on the socket's strand, the service's calls on its
// own thread; the two meet only through posted work.
struct Connection : std::enable_shared_from_this<Connection> {
    Connection(beast::tcp_stream stream, FrameEndpointCore& owner) : ws(std::move(stream)), owner(owner) {}

    void Start(beast::http::request<beast::http::string_body> request) {
        beast::get_lowest_layer(ws).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = owner.options.idle;
        timeout.keep_alive_pings = true;
        ws.set_option(timeout);
        ws.read_message_max(owner.options.maxMessageBytes);
        ws.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec)
                return;
            net::post(self->owner.io, [self] { self->owner.Opened(self); });
            self->Read();
        });
    }

    void Read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                net::post(self->owner.io, [self] { self->owner.Closed(self); });
                return;
            }
            auto text = std::make_shared<std::string>(beast::buffers_to_string(self->buffer.data()));
            self->buffer.consume(self->buffer.size());
            net::post(self->owner.io, [self, text] {
                if (self->id)
                    self->owner.service.Receive(self->id, *text);
                self->owner.Flush();
            });
            self->Read();
        });
    }

    // On the socket's strand.
    void Enqueue(std::vector<FrameService::Frame> frames, bool last) {
        for (auto& frame : frames)
            queue.push_back(std::move(frame));
        closeAfter = closeAfter || last;
        if (queue.size() > owner.options.maxQueuedFrames) {
            queue.clear();
            beast::get_lowest_layer(ws).close();
            return;
        }
        if (!writing)
            WriteNext();
    }

    void WriteNext() {
        if (queue.empty()) {
            if (closeAfter && !closing) {
                closing = true;
                ws.async_close(websocket::close_code::normal,
                               [self = shared_from_this()](beast::error_code) {});
            }
            return;
        }
        writing = true;
        ws.text(true);
        ws.async_write(net::buffer(*queue.front()),
                       [self = shared_from_this()](beast::error_code ec, std::size_t) {
                           self->writing = false;
                           if (ec)
                               return;
                           self->queue.pop_front();
                           self->WriteNext();
                       });
    }

    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    FrameEndpointCore& owner;
    FrameService::SessionId id = 0;  // set on the service's thread
    std::deque<FrameService::Frame> queue;
    bool writing = false;
    bool closeAfter = false;
    bool closing = false;
};

}  // namespace

void FrameEndpointCore::Opened(const std::shared_ptr<Connection>& connection) {
    if (stopping) {
        net::post(connection->ws.get_executor(),
                  [connection] { beast::get_lowest_layer(connection->ws).close(); });
        return;
    }
    connection->id = service.Open();
    connections[connection->id] = connection;
    ++count;
}

void FrameEndpointCore::Closed(const std::shared_ptr<Connection>& connection) {
    if (connection->id && connections.erase(connection->id)) {
        service.Close(connection->id);
        --count;
    }
    Flush();
}

void FrameEndpointCore::Flush() {
    for (auto id : service.TakeReady()) {
        auto found = connections.find(id);
        if (found == connections.end())
            continue;
        auto connection = found->second.lock();
        auto frames = service.TakeOutgoing(id);
        const bool ended = service.Ended(id);
        if (ended) {
            // The socket closes after these frames; its read then fails and finds nothing here.
            connections.erase(found);
            service.Close(id);
            --count;
        }
        if (connection)
            net::post(connection->ws.get_executor(),
                      [connection, frames = std::move(frames), ended]() mutable {
                          connection->Enqueue(std::move(frames), ended);
                      });
    }
}

FrameServiceEndpoint::FrameServiceEndpoint(FrameService& service, FrameEndpointOptions options)
    : _impl(std::make_unique<FrameEndpointCore>(service, std::move(options))) {
    _impl->StartTicking();
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

FrameServiceEndpoint::~FrameServiceEndpoint() {
    CloseAll();
    net::post(_impl->io, [impl = _impl.get()] { impl->timer.cancel(); });
    _impl->work.reset();
    _impl->io.stop();
    if (_impl->thread.joinable())
        _impl->thread.join();
}

void FrameServiceEndpoint::Accept(std::unique_ptr<UpgradeRequest> upgrade) {
    if (_impl->stopping)
        return;
    auto connection = std::make_shared<Connection>(std::move(upgrade->stream), *_impl);
    connection->Start(std::move(upgrade->request));
}

void FrameServiceEndpoint::Post(std::function<void()> work) {
    net::post(_impl->io, [impl = _impl.get(), work = std::move(work)] {
        work();
        impl->Flush();
    });
}

void FrameServiceEndpoint::CloseAll() {
    if (_impl->stopping.exchange(true))
        return;
    net::post(_impl->io, [impl = _impl.get()] {
        for (auto& [id, weak] : impl->connections)
            if (auto connection = weak.lock())
                net::post(connection->ws.get_executor(),
                          [connection] { beast::get_lowest_layer(connection->ws).close(); });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (_impl->count > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::size_t FrameServiceEndpoint::ConnectionCount() const {
    return _impl->count;
}

}  // namespace Tavrin::Server
