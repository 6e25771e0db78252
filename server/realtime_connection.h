#pragma once
// One WebSocket client of a realtime service (rooms, chat, push), after the HTTP transport handed
// it over: the handshake, text frames in and out, keep-alive pings and a write queue. Beast stays
// in the .cpp. Made by an endpoint, which owns it through its shared pointer until OnClosed.

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tavrin::Server {

struct UpgradeRequest;

class RealtimeConnection {
  public:
    using Frame = std::shared_ptr<const std::string>;

    // Called on the connection's own thread (its io_context, the new one after MoveTo), one call
    // at a time.
    class Handler {
      public:
        virtual ~Handler() = default;
        virtual void OnOpen(RealtimeConnection& connection) = 0;
        virtual void OnFrame(RealtimeConnection& connection, std::string_view frame) = 0;
        // A frame longer than the connection reads; the connection closes after the call.
        virtual void OnOversized(RealtimeConnection& connection) = 0;
        // Once, last; the handler lets go of the connection here.
        virtual void OnClosed(RealtimeConnection& connection) = 0;
    };

    struct Options {
        std::size_t maxFrameBytes = 128 * 1024;
        // The server pings an idle client after half of this and drops it when nothing at all
        // came back within it.
        std::chrono::milliseconds pingTimeout{6000};
        // A client that reads slower than it is sent to is dropped once this much waits.
        std::size_t maxQueuedBytes = 8 << 20;
        // Frames waiting together (those sent in one turn of the event loop, or while a write
        // was under way) go out as one message, one a line, up to this many bytes: a write a
        // frame costs a busy server more than the frames themselves. 0: one a message.
        std::size_t batchBytes = 0;
    };

    // Moves the upgraded connection onto `context`; nothing when the socket is already gone.
    static std::shared_ptr<RealtimeConnection> Make(std::unique_ptr<UpgradeRequest> upgrade,
                                                    boost::asio::io_context& context, Handler& handler,
                                                    Options options, int tag);

    virtual ~RealtimeConnection() = default;
    // Answers the handshake; call on the connection's thread.
    virtual void Open() = 0;
    // From any thread; frames go out in the order given.
    virtual void Send(Frame frame) = 0;
    // From any thread: closes once the frames sent before are written.
    virtual void Close() = 0;
    virtual const std::string& RemoteAddress() const = 0;
    // The endpoint's mark (which of its threads runs the connection); read on that thread.
    virtual int Tag() const = 0;
    // From OnFrame: the connection reads no further here, lets a write under way end, and goes on
    // on `context` with `tag`, where `arrived` runs first, before the next read. Frames sent
    // meanwhile go out after those sent before, in order. False (and it stays) when it is closing
    // or already runs there.
    virtual bool MoveTo(boost::asio::io_context& context, int tag, std::function<void()> arrived) = 0;
};

}  // namespace Tavrin::Server
