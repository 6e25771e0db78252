#include "platform/rooms/network_rooms.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/world.h"
#include "platform/net/main_queue_link.h"

namespace Rooms {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// One WebSocket to the relay, on the network thread; a new link is a new Socket.
struct Socket : std::enable_shared_from_this<Socket> {
    Socket(asio::io_context& io, std::uint64_t generation)
        : resolver(io), ws(io), ping(io), generation(generation) {}
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    asio::steady_timer ping;
    beast::flat_buffer in;
    std::deque<std::string> out;
    std::uint64_t generation;
    bool open = false;
    bool writing = false;
    bool closing = false;
    bool done = false;
};

}  // namespace

struct NetworkRooms::Net : std::enable_shared_from_this<NetworkRooms::Net> {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    asio::steady_timer retry{io};
    // Ends the thread's last wait for a relay that does not answer a close.
    asio::steady_timer deadline{io};
    std::thread thread;
    std::string host;
    std::string port;
    Options options;
    std::shared_ptr<MainQueueLink> main;
    // Called on the main thread through `main`.
    std::function<void(std::uint64_t, std::string)> onFrame;
    std::function<void(std::uint64_t)> onFailed;
    std::shared_ptr<Socket> socket;

    void Start(std::uint64_t generation) {
        Stop();
        auto s = std::make_shared<Socket>(io, generation);
        socket = s;
        s->resolver.async_resolve(
            host, port, [this, s](beast::error_code ec, tcp::resolver::results_type found) {
                if (ec)
                    return Fail(s);
                beast::get_lowest_layer(s->ws).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(s->ws).async_connect(found, [this, s](beast::error_code ec, auto) {
                    if (ec)
                        return Fail(s);
                    beast::get_lowest_layer(s->ws).expires_never();
                    beast::error_code ignored;
                    beast::get_lowest_layer(s->ws).socket().set_option(tcp::no_delay(true), ignored);
                    websocket::stream_base::timeout timeout;
                    timeout.handshake_timeout = std::chrono::seconds(10);
                    // A relay that sends nothing for this long, not even an answer to our pings, is gone.
                    timeout.idle_timeout = options.ping + options.ping / 2;
                    timeout.keep_alive_pings = true;
                    s->ws.set_option(timeout);
                    s->ws.text(true);
                    s->ws.async_handshake(host + ":" + port, "/rooms", [this, s](beast::error_code ec) {
                        if (ec)
                            return Fail(s);
                        s->open = true;
                        Read(s);
                        Ping(s);
                        Pump(s);
                    });
                });
            });
    }

    void Stop() {
        if (!socket)
            return;
        auto s = std::exchange(socket, nullptr);
        s->closing = true;
        s->ping.cancel();
        if (!s->open) {
            s->done = true;
            beast::error_code ignored;
            s->resolver.cancel();
            beast::get_lowest_layer(s->ws).socket().close(ignored);
            return;
        }
        Pump(s);
    }

    void Send(std::uint64_t generation, std::string frame) {
        if (!socket || socket->generation != generation)
            return;
        socket->out.push_back(std::move(frame));
        Pump(socket);
    }

    void Pump(const std::shared_ptr<Socket>& s) {
        if (!s->open || s->writing || s->done)
            return;
        if (s->out.empty()) {
            if (s->closing) {
                s->done = true;
                s->writing = true;
                s->ws.async_close(websocket::close_code::normal, [this, s](beast::error_code) {
                    s->writing = false;
                    beast::error_code ignored;
                    beast::get_lowest_layer(s->ws).socket().close(ignored);
                    deadline.cancel();
                });
            }
            return;
        }
        s->writing = true;
        s->ws.async_write(asio::buffer(s->out.front()), [this, s](beast::error_code ec, std::size_t) {
            s->writing = false;
            if (ec)
                return Fail(s);
            s->out.pop_front();
            Pump(s);
        });
    }

    void Read(const std::shared_ptr<Socket>& s) {
        s->ws.async_read(s->in, [this, s](beast::error_code ec, std::size_t) {
            if (ec)
                return Fail(s);
            std::string frame = beast::buffers_to_string(s->in.data());
            s->in.consume(s->in.size());
            main->Post([callback = onFrame, generation = s->generation, frame = std::move(frame)]() mutable {
                callback(generation, std::move(frame));
            });
            Read(s);
        });
    }

    void Ping(const std::shared_ptr<Socket>& s) {
        s->ping.expires_after(options.ping);
        s->ping.async_wait([this, s](beast::error_code ec) {
            if (ec || s->closing)
                return;
            s->out.push_back(R"({"op":"ping"})");
            Pump(s);
            Ping(s);
        });
    }

    void Fail(const std::shared_ptr<Socket>& s) {
        if (s->closing || s->done)
            return;
        s->done = true;
        s->ping.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(s->ws).socket().close(ignored);
        if (socket == s)
            socket = nullptr;
        main->Post([callback = onFailed, generation = s->generation] { callback(generation); });
    }

    void Break() {
        if (!socket)
            return;
        beast::error_code ignored;
        beast::get_lowest_layer(socket->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    }
};

NetworkRooms::NetworkRooms(Engine::World& world, std::string host, std::uint16_t port, Options options)
    : RelayRooms(world),
      _options(options),
      _main(MainQueueLink::Make(world.Queue())),
      _net(std::make_shared<Net>()) {
    _net->host = std::move(host);
    _net->port = std::to_string(port);
    _net->options = options;
    _net->main = _main;
    std::weak_ptr<bool> alive = Alive();
    _net->onFrame = [this, alive](std::uint64_t generation, std::string frame) {
        if (alive.lock() && generation == _generation)
            Receive(frame);
    };
    _net->onFailed = [this, alive](std::uint64_t generation) {
        if (alive.lock() && generation == _generation)
            OnLinkFailed(generation);
    };
    _net->thread = std::thread([net = _net.get()] { net->io.run(); });
}

NetworkRooms::~NetworkRooms() {
    _main->Cut();
    asio::post(_net->io, [net = _net.get()] {
        const bool closing = net->socket && net->socket->open;
        net->Stop();
        net->retry.cancel();
        net->work.reset();
        // Lets a deliberate close go out, but never waits long for a dead relay.
        if (closing) {
            net->deadline.expires_after(std::chrono::seconds(1));
            net->deadline.async_wait([net](beast::error_code ec) {
                if (!ec)
                    net->io.stop();
            });
        }
    });
    _net->thread.join();
}

void NetworkRooms::OpenLink() {
    const std::uint64_t generation = ++_generation;
    asio::post(_net->io, [net = _net.get(), generation] { net->Start(generation); });
}

void NetworkRooms::CloseLink() {
    ++_generation;
    _reconnecting = false;
    asio::post(_net->io, [net = _net.get()] {
        net->retry.cancel();
        net->Stop();
    });
}

void NetworkRooms::Transmit(std::string frame) {
    asio::post(_net->io, [net = _net.get(), generation = _generation, frame = std::move(frame)]() mutable {
        net->Send(generation, std::move(frame));
    });
}

void NetworkRooms::OnRelayConnected() {
    _reconnecting = false;
}

void NetworkRooms::BreakLink() {
    asio::post(_net->io, [net = _net.get()] { net->Break(); });
}

void NetworkRooms::OnLinkFailed(std::uint64_t /*generation*/) {
    const auto now = std::chrono::steady_clock::now();
    if (!_reconnecting) {
        if (!IsConnected())
            return EndLink("ExceptionOnConnect");
        // Connected until now: the relay holds the seat, so come back into it.
        _reconnecting = true;
        _giveUpAt = now + _options.grace;
        _nextRetry = _options.firstRetry;
        SetLinkState(LinkState::Reconnecting);
    } else if (now >= _giveUpAt) {
        return EndLink("ClientTimeout");
    }
    const auto wait =
        std::min(_nextRetry, std::chrono::duration_cast<std::chrono::milliseconds>(_giveUpAt - now));
    _nextRetry = std::min(_nextRetry * 2, _options.longestRetry);
    const std::uint64_t generation = _generation;
    std::weak_ptr<bool> alive = Alive();
    asio::post(_net->io, [this, net = _net.get(), wait, generation, alive] {
        net->retry.expires_after(wait);
        net->retry.async_wait([this, net, generation, alive](beast::error_code ec) {
            if (ec)
                return;
            net->main->Post([this, generation, alive] {
                if (alive.lock() && generation == _generation && _reconnecting)
                    Retry();
            });
        });
    });
}

void NetworkRooms::Retry() {
    OpenLink();
    SendConnect();
    if (!LocalPlayerName().empty())
        Transmit(R"({"op":"setName","name":)" + nlohmann::json(LocalPlayerName()).dump() + "}");
}

}  // namespace Rooms
