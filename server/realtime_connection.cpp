#include "server/realtime_connection.h"

#include <unistd.h>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

#include "server/upgrade_request.h"

namespace Tavrin::Server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

class BeastConnection final : public RealtimeConnection,
                              public std::enable_shared_from_this<BeastConnection> {
  public:
    BeastConnection(tcp::socket socket, beast::http::request<beast::http::string_body> request,
                    RealtimeConnection::Handler& handler, Options options, int tag, std::string remote)
        : _ws(beast::tcp_stream(std::move(socket))),
          _request(std::move(request)),
          _handler(handler),
          _options(options),
          _tag(tag),
          _remote(std::move(remote)) {}

    void Open() override {
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = _options.pingTimeout;
        timeout.keep_alive_pings = true;
        _ws.set_option(timeout);
        _ws.read_message_max(_options.maxFrameBytes);
        _ws.text(true);
        _ws.auto_fragment(false);
        _ws.async_accept(_request, [self = shared_from_this()](beast::error_code ec) {
            if (ec)
                return self->Finish();
            self->_open = true;
            self->_handler.OnOpen(*self);
            self->Read();
            self->Pump();
        });
    }

    void Send(Frame frame) override {
        net::dispatch(_ws.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
            if (self->_closing || self->_finished)
                return;
            self->_queuedBytes += frame->size();
            self->_queue.push_back(std::move(frame));
            if (self->_queuedBytes > self->_options.maxQueuedBytes) {
                // Too slow a reader: the connection goes as if it had broken.
                self->_closing = true;
                beast::error_code ignored;
                beast::get_lowest_layer(self->_ws).socket().close(ignored);
                return;
            }
            self->PumpLater();
        });
    }

    void Close() override {
        net::post(_ws.get_executor(), [self = shared_from_this()] {
            self->_closing = true;
            self->Pump();
        });
    }

    const std::string& RemoteAddress() const override { return _remote; }
    int Tag() const override { return _tag; }

  private:
    // The write waits for the end of this turn of the event loop, so that every frame the turn
    // gives this client leaves in one write instead of a write each.
    void PumpLater() {
        if (_pumpPosted || _writing || !_open)
            return;
        _pumpPosted = true;
        net::post(_ws.get_executor(), [self = shared_from_this()] {
            self->_pumpPosted = false;
            self->Pump();
        });
    }

    void Read() {
        _ws.async_read(_in, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec == websocket::error::message_too_big)
                self->_handler.OnOversized(*self);
            if (ec)
                return self->Finish();
            const auto data = self->_in.cdata();
            self->_handler.OnFrame(*self,
                                   std::string_view(static_cast<const char*>(data.data()), data.size()));
            self->_in.consume(self->_in.size());
            self->Read();
        });
    }

    void Pump() {
        if (!_open || _writing || _finished)
            return;
        if (_queue.empty()) {
            if (_closing && !_closeSent) {
                _closeSent = true;
                _writing = true;
                _ws.async_close(websocket::close_code::normal,
                                [self = shared_from_this()](beast::error_code) { self->_writing = false; });
            }
            return;
        }
        _writing = true;
        std::size_t frames = 1;
        if (_options.batchBytes > 0 && _queue.size() > 1) {
            _batch.clear();
            _batch.append(*_queue.front());
            while (frames < _queue.size() &&
                   _batch.size() + 1 + _queue[frames]->size() <= _options.batchBytes) {
                _batch.push_back('\n');
                _batch.append(*_queue[frames]);
                ++frames;
            }
        }
        const net::const_buffer buffer =
            frames > 1 ? net::buffer(std::as_const(_batch)) : net::buffer(*_queue.front());
        _ws.async_write(buffer, [self = shared_from_this(), frames](beast::error_code ec, std::size_t) {
            self->_writing = false;
            if (self->_finished)
                return;
            for (std::size_t i = 0; i < frames; ++i) {
                self->_queuedBytes -= self->_queue.front()->size();
                self->_queue.pop_front();
            }
            if (ec)
                return;  // the read side sees the error too and finishes
            self->Pump();
        });
    }

    void Finish() {
        if (_finished)
            return;
        _finished = true;
        _queue.clear();
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().close(ignored);
        _handler.OnClosed(*this);
    }

    websocket::stream<beast::tcp_stream> _ws;
    beast::http::request<beast::http::string_body> _request;
    beast::flat_buffer _in;
    RealtimeConnection::Handler& _handler;
    Options _options;
    int _tag;
    std::string _remote;
    std::deque<Frame> _queue;
    std::string _batch;
    std::size_t _queuedBytes = 0;
    bool _open = false;
    bool _writing = false;
    bool _closing = false;
    bool _closeSent = false;
    bool _pumpPosted = false;
    bool _finished = false;
};

}  // namespace

std::shared_ptr<RealtimeConnection> RealtimeConnection::Make(std::unique_ptr<UpgradeRequest> upgrade,
                                                             net::io_context& context, Handler& handler,
                                                             Options options, int tag) {
    // The socket belongs to the transport's thread; a duplicate of its descriptor belongs to ours.
    tcp::socket original = upgrade->stream.release_socket();
    beast::error_code ec;
    const auto protocol = original.local_endpoint(ec).protocol();
    const int descriptor = ec ? -1 : ::dup(original.native_handle());
    original.close(ec);
    tcp::socket socket(context);
    if (descriptor < 0)
        return nullptr;
    socket.assign(protocol, descriptor, ec);
    if (ec) {
        ::close(descriptor);
        return nullptr;
    }
    socket.set_option(tcp::no_delay(true), ec);
    return std::make_shared<BeastConnection>(std::move(socket), std::move(upgrade->request), handler, options,
                                             tag, std::move(upgrade->remoteAddress));
}

}  // namespace Tavrin::Server
