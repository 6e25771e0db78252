#include "server/realtime_connection.h"

#include <unistd.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "server/upgrade_request.h"
#include "server/write_turn.h"

namespace Tavrin::Server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

constexpr char NEWLINE = '\n';
// One writev takes at most 64 buffers, and the stream puts the frame header before ours.
constexpr std::size_t MAX_GATHER = 63;

// A view of the gather list, cheap to copy into each step of a write (a vector would be copied).
struct BufferList {
    using value_type = net::const_buffer;
    using const_iterator = const net::const_buffer*;
    const net::const_buffer* first;
    const net::const_buffer* last;
    const_iterator begin() const { return first; }
    const_iterator end() const { return last; }
};

class BeastConnection final : public RealtimeConnection,
                              public WriteTurn::Writer,
                              public std::enable_shared_from_this<BeastConnection> {
  public:
    BeastConnection(net::io_context& context, tcp::socket socket,
                    beast::http::request<beast::http::string_body> request,
                    RealtimeConnection::Handler& handler, Options options, int tag, std::string remote)
        : _context(&context),
          _turn(&net::use_service<WriteTurn>(context)),
          _ws(std::move(socket)),
          _request(std::move(request)),
          _handler(handler),
          _options(options),
          _tag(tag),
          _remote(std::move(remote)) {
        _keepAlive.emplace(context);
    }

    void Open() override {
        // The idle timeout is ours (KeepAlive): the stream's own would re-arm a timer on every read.
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        _ws.set_option(timeout);
        _ws.read_message_max(_options.maxFrameBytes);
        _ws.text(true);
        _ws.auto_fragment(false);
        _ws.control_callback([this](websocket::frame_type, beast::string_view) { _heard = true; });
        _ws.async_accept(_request, [self = shared_from_this()](beast::error_code ec) {
            if (ec)
                return self->Finish();
            self->_open = true;
            self->_handler.OnOpen(*self);
            self->Read();
            self->Pump();
            self->KeepAlive();
        });
    }

    void Send(Frame frame) override {
        std::unique_lock lock(_inboxMutex);
        // The relay gives a socket of its own thread its frames directly: no hand-off a frame.
        // Once some wait in the inbox, the rest follow them there, to keep their order.
        if (!_moving && _inbox.empty() && _context->get_executor().running_in_this_thread()) {
            lock.unlock();
            return Queue(std::move(frame));
        }
        Hold(std::move(frame));
    }

    void Close() override {
        std::lock_guard lock(_inboxMutex);
        Hold(nullptr);
    }

    const std::string& RemoteAddress() const override { return _remote; }
    int Tag() const override { return _tag; }

    bool MoveTo(net::io_context& context, int tag, std::function<void()> arrived) override {
        if (&context == _context || !_open || _closing || _closeSent || _finished || _moving)
            return false;
        {
            std::lock_guard lock(_inboxMutex);
            _moving = true;
        }
        _moveTo = &context;
        _moveTag = tag;
        _arrived = std::move(arrived);
        _keepAlive->cancel();
        return true;
    }

  private:
    // With the inbox lock held: the frame (a null one closes) waits for the connection's thread.
    void Hold(Frame frame) {
        _inbox.push_back(std::move(frame));
        if (!_moving && !_drainPosted) {
            _drainPosted = true;
            net::post(*_context, [self = shared_from_this()] { self->Drain(); });
        }
    }

    void Drain() {
        std::vector<Frame> frames;
        {
            std::lock_guard lock(_inboxMutex);
            // Posted before a move: the arrival takes the inbox instead.
            if (_moving || !_context->get_executor().running_in_this_thread())
                return;
            _drainPosted = false;
            frames.swap(_inbox);
        }
        Take(frames);
    }

    void Take(std::vector<Frame>& frames) {
        for (auto& frame : frames) {
            if (frame) {
                Queue(std::move(frame));
            } else {
                _closing = true;
                Pump();
            }
        }
    }

    // The move proper, once nothing of the connection is pending on this loop: no read (the
    // frame that asked for it was the last), no write or ping, no keep-alive wait, no write turn.
    // The stream keeps its state (handshake, bytes read ahead); only its socket changes loops.
    // Its own timer stays on this loop, which is sound: with no idle timeout an open stream only
    // cancels it, and the timeouts it arms when closing complete on the stream's executor.
    void HandOff() {
        if (!_moving || _handingOff || _reading || _writing || _pings > 0 || _keepAliveArmed || _pumpPosted)
            return;
        _handingOff = true;
        net::io_context& into = *_moveTo;
        tcp::socket& socket = _ws.next_layer();
        tcp::socket moved(into);
        beast::error_code ec;
        const auto protocol = socket.local_endpoint(ec).protocol();
        if (!ec) {
            const int descriptor = socket.release(ec);
            if (!ec) {
                moved.assign(protocol, descriptor, ec);
                if (ec)
                    ::close(descriptor);
            }
        }
        // A socket that broke or closed meanwhile arrives closed: the next read there finishes.
        socket = std::move(moved);
        _keepAlive.emplace(into);
        _turn = &net::use_service<WriteTurn>(into);
        _tag = _moveTag;
        {
            std::lock_guard lock(_inboxMutex);
            _context = &into;
        }
        net::post(into, [self = shared_from_this()] { self->Arrive(); });
    }

    void Arrive() {
        if (auto arrived = std::move(_arrived))
            arrived();
        _arrived = nullptr;
        std::vector<Frame> frames;
        {
            std::lock_guard lock(_inboxMutex);
            _moving = false;
            _drainPosted = false;
            frames.swap(_inbox);
        }
        _handingOff = false;
        _moveTo = nullptr;
        Take(frames);
        Read();
        KeepAlive();
        Pump();
    }

    // Every half of the ping timeout: a client heard from since the last look is fine, one not
    // heard from is pinged, and one that stayed silent through a ping is dropped as broken.
    void KeepAlive() {
        _keepAliveArmed = true;
        _keepAlive->expires_after(_options.pingTimeout / 2);
        _keepAlive->async_wait([self = shared_from_this()](beast::error_code ec) {
            self->_keepAliveArmed = false;
            if (self->_moving)
                return self->HandOff();
            if (ec || self->_finished)
                return;
            if (self->_heard) {
                self->_heard = false;
                self->_pinged = false;
            } else if (!self->_pinged) {
                self->_pinged = true;
                if (!self->_closeSent) {
                    ++self->_pings;
                    self->_ws.async_ping({}, [self](beast::error_code) {
                        --self->_pings;
                        if (self->_moving)
                            self->HandOff();
                    });
                }
            } else {
                beast::error_code ignored;
                self->_ws.next_layer().close(ignored);
                return;  // the read fails and finishes
            }
            self->KeepAlive();
        });
    }

    void Queue(Frame frame) {
        if (_closing || _finished)
            return;
        _queuedBytes += frame->size();
        _queue.push_back(std::move(frame));
        if (_queuedBytes > _options.maxQueuedBytes) {
            // Too slow a reader: the connection goes as if it had broken.
            _closing = true;
            beast::error_code ignored;
            _ws.next_layer().close(ignored);
            return;
        }
        PumpLater();
    }

    // The write waits for the loop's turn (WriteTurn), so that the frames of several reads leave
    // in one write instead of a write each.
    void PumpLater() {
        if (_pumpPosted || _writing || !_open || _moving)
            return;
        _pumpPosted = true;
        _turn->Want(shared_from_this());
    }

    void Flush() override {
        _pumpPosted = false;
        if (_moving)
            return HandOff();
        Pump();
    }

    void Read() {
        _reading = true;
        _ws.async_read(_in, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->_reading = false;
            if (ec == websocket::error::message_too_big)
                self->_handler.OnOversized(*self);
            if (ec)
                return self->Finish();
            self->_heard = true;
            self->_turn->Heard();
            const auto data = self->_in.cdata();
            self->_handler.OnFrame(*self,
                                   std::string_view(static_cast<const char*>(data.data()), data.size()));
            self->_in.consume(self->_in.size());
            if (self->_moving)
                return self->HandOff();
            self->Read();
        });
    }

    void Pump() {
        if (!_open || _writing || _finished || _moving)
            return;
        if (_queue.empty()) {
            if (_closing && !_closeSent) {
                _closeSent = true;
                _writing = true;
                _ws.async_close(websocket::close_code::normal,
                                [self = shared_from_this()](beast::error_code) {
                                    self->_writing = false;
                                    if (self->_moving)
                                        self->HandOff();
                                });
            }
            return;
        }
        _writing = true;
        // One message of the frames waiting, one a line, written from the frames' own buffers.
        std::size_t frames = 1;
        std::size_t bytes = _queue.front()->size();
        _gather.clear();
        _gather.push_back(net::buffer(*_queue.front()));
        if (_options.batchBytes > 0)
            while (frames < _queue.size() && _gather.size() + 2 <= MAX_GATHER &&
                   bytes + 1 + _queue[frames]->size() <= _options.batchBytes) {
                _gather.push_back(net::buffer(&NEWLINE, 1));
                _gather.push_back(net::buffer(*_queue[frames]));
                bytes += 1 + _queue[frames]->size();
                ++frames;
            }
        _ws.async_write(BufferList{_gather.data(), _gather.data() + _gather.size()},
                        [self = shared_from_this(), frames](beast::error_code ec, std::size_t) {
                            self->_writing = false;
                            if (self->_finished)
                                return;
                            for (std::size_t i = 0; i < frames; ++i) {
                                self->_queuedBytes -= self->_queue.front()->size();
                                self->_queue.pop_front();
                            }
                            if (self->_moving)
                                return self->HandOff();
                            if (ec)
                                return;  // the read side sees the error too and finishes
                            // What came meanwhile waits for the turn too; a close goes at once.
                            if (self->_queue.empty())
                                self->Pump();
                            else
                                self->PumpLater();
                        });
    }

    void Finish() {
        if (_finished)
            return;
        _finished = true;
        _queue.clear();
        _keepAlive->cancel();
        beast::error_code ignored;
        _ws.next_layer().close(ignored);
        _handler.OnClosed(*this);
    }

    // Changed by a move; read by other threads under the inbox lock.
    net::io_context* _context;
    WriteTurn* _turn;
    websocket::stream<tcp::socket> _ws;
    beast::http::request<beast::http::string_body> _request;
    beast::flat_buffer _in;
    RealtimeConnection::Handler& _handler;
    Options _options;
    int _tag;
    std::string _remote;
    std::optional<net::steady_timer> _keepAlive;
    std::mutex _inboxMutex;
    // Frames given from other threads, or during a move; null: close after those before.
    std::vector<Frame> _inbox;
    bool _drainPosted = false;
    // Set and cleared under the inbox lock, on the connection's thread.
    bool _moving = false;
    bool _handingOff = false;
    net::io_context* _moveTo = nullptr;
    int _moveTag = 0;
    std::function<void()> _arrived;
    bool _reading = false;
    bool _keepAliveArmed = false;
    int _pings = 0;
    std::deque<Frame> _queue;
    std::vector<net::const_buffer> _gather;
    std::size_t _queuedBytes = 0;
    bool _open = false;
    bool _writing = false;
    bool _closing = false;
    bool _closeSent = false;
    bool _pumpPosted = false;
    bool _finished = false;
    bool _heard = false;
    bool _pinged = false;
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
    return std::make_shared<BeastConnection>(context, std::move(socket), std::move(upgrade->request), handler,
                                             options, tag, std::move(upgrade->remoteAddress));
}

}  // namespace Tavrin::Server
