/*
 * Keeps one WebSocket connection at a time on a network thread, driven by an owner on another
 * thread. The link's public methods post their work to the network thread, where Impl holds the
 * current connection and replaces it on Open. A StreamConnection goes through delay, look-up,
 * connect, TLS where needed and the WebSocket handshake, then reads in a loop while Pump writes
 * queued frames one by one. Events reach the owner through a Listener, the one object that both
 * threads lock. Open and Close silence it before they post, which is why old callbacks stop at
 * once although the old connection may still be closing.
 */
#include "platform/net/web_socket_link.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/net/tls_client_context.h"
#include "platform/net/url.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Used twice: once for connect and TLS together, then afresh for the WebSocket handshake.
constexpr std::chrono::seconds OPENING_TIME{10};
constexpr std::chrono::seconds CLOSING_TIME{1};

// Where the service is, worked out once from the server's address.
struct Address {
    std::string host;
    std::string port;
    std::string hostHeader;
    std::string target;
    bool secure = false;

    static std::optional<Address> Of(const std::string& serverUrl, const std::string& path) {
        auto url = Url::Parse(serverUrl);
        if (!url)
            return std::nullopt;
        Address address;
        address.host = url->host;
        address.port = std::to_string(url->port);
        address.secure = url->Secure();
        address.hostHeader = url->host.find(':') == std::string::npos ? url->host : "[" + url->host + "]";
        if (url->port != (address.secure ? 443 : 80))
            address.hostHeader += ":" + address.port;
        // A server behind a proxy may live under a path of its own, as its HTTP API does.
        std::string prefix = url->target.substr(0, url->target.find('?'));
        while (!prefix.empty() && prefix.back() == '/')
            prefix.pop_back();
        address.target = prefix + path;
        return address;
    }
};

// The callbacks of one connection. The owner's thread silences them when it moves on, and waits
// for one that is running: none runs after Open or Close returns.
class Listener {
  public:
    explicit Listener(WebSocketLink::Callbacks callbacks) : _callbacks(std::move(callbacks)) {}
    void Received(std::string frame) {
        // The lock is held while the callback runs, and this is what makes Silence wait for it. A
        // callback that called Open or Close would lock the same mutex again on its own thread and
        // hang.
        std::lock_guard lock(_mutex);
        if (_callbacks.received)
            _callbacks.received(std::move(frame));
    }
    void Closed(std::string reason) {
        std::lock_guard lock(_mutex);
        // Both callbacks are cleared before the call, so `closed` runs at most once and no frame
        // follows it.
        auto closed = std::exchange(_callbacks.closed, nullptr);
        _callbacks = {};
        if (closed)
            closed(std::move(reason));
    }
    void Silence() {
        std::lock_guard lock(_mutex);
        // Also frees whatever the callbacks had captured, on the thread that calls Silence.
        _callbacks = {};
    }

  private:
    std::mutex _mutex;
    WebSocketLink::Callbacks _callbacks;
};

// One connection, from the address's look-up to its close, on the network thread.
class Connection {
  public:
    // Hides the stream type, so that the link can hold a plain or a TLS connection in one pointer.
    virtual ~Connection() = default;
    virtual void Start(std::chrono::milliseconds delay) = 0;
    virtual void Send(std::string frame) = 0;
    virtual void Close() = 0;
    virtual void Break() = 0;
};

// Keeps itself alive through its handlers; the link drops it once it is closed.
template <class Stream>
class StreamConnection : public Connection, public std::enable_shared_from_this<StreamConnection<Stream>> {
  public:
    // Read off the layer directly under the WebSocket stream: a TCP stream means ws, anything else
    // is taken as TLS.
    static constexpr bool SECURE = !std::is_same_v<typename Stream::next_layer_type, beast::tcp_stream>;

    template <class... StreamArguments>
    StreamConnection(asio::io_context& io, const Address& address, const WebSocketLink::Options& options,
                     std::shared_ptr<Listener> listener, StreamArguments&&... streamArguments)
        : _resolver(io),
          _ws(std::forward<StreamArguments>(streamArguments)...),
          _delay(io),
          _ping(io),
          _deadline(io),
          _address(address),
          _options(options),
          _listener(std::move(listener)) {}

    void Start(std::chrono::milliseconds delay) override {
        if (delay.count() <= 0)
            return Resolve();
        _delay.expires_after(delay);
        _delay.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            // A timer that has already expired when Finish cancels it still calls its handler
            // without an error, so the flag is checked as well.
            if (!ec && !self->_ended)
                self->Resolve();
        });
    }

    void Send(std::string frame) override {
        if (_ended || _closing)
            return;
        // Before the handshake is done Pump returns at once and the frame waits here; it goes out
        // when the connection opens.
        _out.push_back(std::move(frame));
        Pump();
    }

    void Close() override {
        if (_ended || _closing)
            return;
        // Set before Finish, so that handlers which then end with an error do not report a failure
        // to the owner. A connection that is not yet open drops its queued frames here.
        _closing = true;
        if (!_open)
            return Finish();
        _ping.cancel();
        // Lets the last frames and the close go out, but never waits long for a service that
        // does not answer.
        _deadline.expires_after(CLOSING_TIME);
        _deadline.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (!ec)
                self->Finish();
        });
        // With nothing queued this starts the close at once. If a write is running, its handler
        // pumps again and gets to the close after the last frame.
        Pump();
    }

    void Break() override {
        if (_ended)
            return;
        // Before the handshake is done there may be no socket operation to fail, only a delay or a
        // look-up, so the failure is reported directly. Once open, the pending read fails on the
        // shut socket and reports through Fail.
        if (!_open)
            return Fail("the link was cut");
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

  private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(_ws); }

    void Resolve() {
        _resolver.async_resolve(
            _address.host, _address.port,
            [self = this->shared_from_this()](beast::error_code ec,
                                              const tcp::resolver::results_type& found) {
                if (ec)
                    return self->Fail("cannot find " + self->_address.host + ": " + ec.message());
                self->Connect(found);
            });
    }

    void Connect(const tcp::resolver::results_type& found) {
        // Not renewed after the connect, so the TLS handshake has to finish in what is left of it.
        Lowest().expires_after(OPENING_TIME);
        Lowest().async_connect(found, [self = this->shared_from_this()](beast::error_code ec, const auto&) {
            if (ec)
                return self->Fail("cannot connect to " + self->_address.host + ": " + ec.message());
            beast::error_code ignored;
            // Small frames go out at once and are not held back to be joined with later ones. If
            // the option cannot be set the link still works, so the error is ignored.
            self->Lowest().socket().set_option(tcp::no_delay(true), ignored);
            if constexpr (SECURE)
                self->SecureHandshake();
            else
                self->Handshake();
        });
    }

    void SecureHandshake() {
        auto& tls = _ws.next_layer();
        if (auto error = TlsClientContext::Prepare(tls.native_handle(), _address.host); !error.empty())
            return Fail(error);
        tls.async_handshake(asio::ssl::stream_base::client,
                            [self = this->shared_from_this()](beast::error_code ec) {
                                if (ec)
                                    return self->Fail(TlsClientContext::HandshakeFailure(
                                        self->_ws.next_layer().native_handle(), self->_address.host, ec));
                                self->Handshake();
                            });
    }

    void Handshake() {
        // The WebSocket layer keeps time by itself from here on. Left in place, the deadline from
        // Connect would cut a healthy link ten seconds after it was set.
        Lowest().expires_never();
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = OPENING_TIME;
        if (_options.pingEvery.count() > 0) {
            // With `pingEvery` at 20 s the limit is 30 s of silence. The keep-alive pings make
            // Beast ask a quiet peer before that limit runs out, so a service with nothing to say
            // is not dropped.
            timeout.idle_timeout = _options.pingEvery + _options.pingEvery / 2;
            timeout.keep_alive_pings = true;
        } else {
            // Without an idle limit a vanished peer is noticed only when a read or a write fails.
            timeout.idle_timeout = websocket::stream_base::none();
            timeout.keep_alive_pings = false;
        }
        _ws.set_option(timeout);
        _ws.text(true);
        _ws.async_handshake(_address.hostHeader, _address.target,
                            [self = this->shared_from_this()](beast::error_code ec) {
                                if (ec)
                                    return self->Fail("WebSocket handshake with " + self->_address.host +
                                                      " failed: " + ec.message());
                                // Comes before Pump, which does nothing while this is false; Pump
                                // then sends the frames queued during the opening.
                                self->_open = true;
                                self->Read();
                                self->Ping();
                                self->Pump();
                            });
    }

    void Read() {
        // One read is always pending while the link is open. Beast handles pings, pongs and the
        // peer's close frame inside it, so without this loop they would go unanswered.
        _ws.async_read(_in, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                return self->Fail(ec == websocket::error::closed ? "closed by the server" : ec.message());
            std::string frame = beast::buffers_to_string(self->_in.data());
            // Beast appends to the buffer, so without this the next frame would begin with the old
            // one.
            self->_in.consume(self->_in.size());
            self->_listener->Received(std::move(frame));
            // Asked for only after the callback has returned: frames arrive in order, and a slow
            // callback holds back the next one.
            self->Read();
        });
    }

    void Ping() {
        if (_options.pingEvery.count() <= 0)
            return;
        _ping.expires_after(_options.pingEvery);
        _ping.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->_closing || self->_ended)
                return;
            // Goes through the same queue as the owner's frames, because a write of its own could
            // overlap one that is running.
            self->_out.push_back(self->_options.pingFrame);
            self->Pump();
            self->Ping();
        });
    }

    void Pump() {
        // Beast allows one write at a time, and `_writing` keeps to that. After Send of "a" and
        // "b", "a" is written while "b" waits; the handler removes "a" and pumps "b".
        if (!_open || _writing || _ended)
            return;
        if (_out.empty()) {
            if (_closing) {
                // Stays true from here on, so neither another frame nor a second close can follow.
                _writing = true;
                _ws.async_close(websocket::close_code::normal,
                                [self = this->shared_from_this()](beast::error_code) { self->Finish(); });
            }
            return;
        }
        _writing = true;
        // The buffer only points at the front string, which therefore stays in the queue until the
        // write is done. Adding at the back of a deque does not move it.
        _ws.async_write(asio::buffer(_out.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->_writing = false;
                            if (ec)
                                return self->Fail(ec.message());
                            self->_out.pop_front();
                            self->Pump();
                        });
    }

    void Fail(std::string reason) {
        // Worked out before Finish, which sets `_ended`. When a lost network fails both the read
        // and the write, the first reports and the second finds the connection ended.
        const bool report = !_ended && !_closing;
        Finish();
        if (report)
            _listener->Closed(std::move(reason));
    }

    // Ends every wait of this connection, so that its handlers finish and the thread may stop.
    void Finish() {
        if (_ended)
            return;
        // Set before the cancels, whose handlers come back later with errors and have to find the
        // connection ended. As they finish they let go of `self`, and the last one frees the
        // object.
        _ended = true;
        _delay.cancel();
        _ping.cancel();
        _deadline.cancel();
        _resolver.cancel();
        beast::error_code ignored;
        Lowest().socket().close(ignored);
    }

    tcp::resolver _resolver;
    Stream _ws;
    asio::steady_timer _delay;
    asio::steady_timer _ping;
    asio::steady_timer _deadline;
    Address _address;
    WebSocketLink::Options _options;
    std::shared_ptr<Listener> _listener;
    beast::flat_buffer _in;
    std::deque<std::string> _out;
    // These three states (`_open`, `_closing`, `_ended`) are set once and never cleared, so a
    // connection is not reused; only `_writing` goes back and forth.
    bool _open = false;
    bool _writing = false;
    bool _closing = false;
    bool _ended = false;
};

using PlainConnection = StreamConnection<websocket::stream<beast::tcp_stream>>;
using SecureConnection = StreamConnection<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

}  // namespace

struct WebSocketLink::Impl {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::thread thread;
    // This, the address and the options are filled in before the thread starts and only read
    // afterwards, so they need no lock.
    std::string serverUrl;
    std::optional<Address> address;
    Options options;
    // The owner's thread: the current connection's callbacks.
    std::shared_ptr<Listener> listener;
    // The network thread from here on.
    TlsClientContext tls;
    std::shared_ptr<Connection> current;

    void Replace(std::shared_ptr<Listener> next, std::chrono::milliseconds delay) {
        if (current)
            current->Close();
        current = nullptr;
        if (!address)
            return next->Closed("no WebSocket address for " + serverUrl);
        if (address->secure)
            current =
                std::make_shared<SecureConnection>(io, *address, options, std::move(next), io, tls.Get());
        else
            current = std::make_shared<PlainConnection>(io, *address, options, std::move(next), io);
        current->Start(delay);
    }
};

WebSocketLink::WebSocketLink(const std::string& serverUrl, std::string path, Options options)
    : _impl(std::make_unique<Impl>()) {
    _impl->serverUrl = serverUrl;
    _impl->address = Address::Of(serverUrl, path);
    _impl->options = std::move(options);
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

WebSocketLink::WebSocketLink(const std::string& serverUrl, std::string path)
    : WebSocketLink(serverUrl, std::move(path), Options{}) {}

WebSocketLink::~WebSocketLink() {
    Close();
    // Posted after Close's work, so the old connection has begun to close before the guard goes.
    // run() then returns when the last handler is done; it is not stopped, as that would lose the
    // frames still queued.
    asio::post(_impl->io, [impl = _impl.get()] { impl->work.reset(); });
    // Handlers hold plain pointers into the impl: it goes only after the thread has stopped.
    _impl->thread.join();
}

void WebSocketLink::Open(Callbacks callbacks, std::chrono::milliseconds delay) {
    // `listener` has no lock, so Open and Close belong on one thread, and not on the network
    // thread.
    if (_impl->listener)
        _impl->listener->Silence();
    _impl->listener = std::make_shared<Listener>(std::move(callbacks));
    asio::post(_impl->io, [impl = _impl.get(), next = _impl->listener, delay]() mutable {
        impl->Replace(std::move(next), delay);
    });
}

void WebSocketLink::Send(std::string frame) {
    // Posts run in order on the single network thread, so a frame sent right after Open finds the
    // new connection. With no connection the frame is dropped.
    asio::post(_impl->io, [impl = _impl.get(), frame = std::move(frame)]() mutable {
        if (impl->current)
            impl->current->Send(std::move(frame));
    });
}

void WebSocketLink::Close() {
    if (_impl->listener)
        _impl->listener->Silence();
    _impl->listener = nullptr;
    asio::post(_impl->io, [impl = _impl.get()] {
        if (impl->current)
            impl->current->Close();
        // Gives up only the link's share; the connection lives on until its close is done.
        impl->current = nullptr;
    });
}

void WebSocketLink::Break() {
    asio::post(_impl->io, [impl = _impl.get()] {
        // `current` and the listener stay, so `closed` can still reach the owner.
        if (impl->current)
            impl->current->Break();
    });
}
