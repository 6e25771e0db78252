/*
 * Ties WebSocket connections to sessions of a frame service on a single io_context thread. A
 * connection passed to Accept waits in `pending` until its handshake is done, then gets a session
 * id: `sessions` leads from connection to id for incoming frames, `links` from id to connection
 * for outgoing ones. Ticks, received frames, closes and posted work end in Flush, which sends what
 * the service has queued. Accept, Post and CloseAll hand their work to that thread instead of
 * touching the maps.
 */
#include "server/frame_service_endpoint.h"

#include <utility>

#include <atomic>
#include <boost/asio.hpp>
#include <thread>
#include <unordered_map>

#include "server/frame_service.h"
#include "server/realtime_connection.h"
#include "server/upgrade_request.h"

namespace Tavrin::Server {

namespace net = boost::asio;

// The service, its thread and its connections, which all run on that thread: the handler's
// calls, the service's and the sends happen there one at a time.
struct FrameEndpointCore : RealtimeConnection::Handler {
    FrameEndpointCore(FrameService& service, FrameEndpointOptions options)
        : service(service), options(std::move(options)), work(net::make_work_guard(io)), timer(io) {}

    // Each wait is armed only after the previous tick's work is done, so ticks never overlap and a
    // slow one delays the next. A cancelled wait ends the chain.
    void StartTicking() {
        timer.expires_after(options.tick);
        timer.async_wait([this](boost::system::error_code ec) {
            if (ec)
                return;
            service.Tick();
            if (options.onTick)
                options.onTick();
            Flush();
            StartTicking();
        });
    }

    void OnOpen(RealtimeConnection& connection) override {
        auto found = pending.find(&connection);
        if (found == pending.end())
            return;
        auto link = std::move(found->second);
        pending.erase(found);
        // An Accept that passed its own check can still post its connection after CloseAll has
        // gone through the maps; it is closed here without getting a session.
        if (stopping) {
            link->Close();
            return;
        }
        const FrameService::SessionId id = service.Open();
        sessions[&connection] = id;
        links[id] = std::move(link);
    }

    void OnFrame(RealtimeConnection& connection, std::string_view frame) override {
        if (auto found = sessions.find(&connection); found != sessions.end()) {
            service.Receive(found->second, frame);
            Flush();
        }
    }

    void OnOversized(RealtimeConnection& connection) override {
        // The service says why in its own words: it refuses anything over its cap.
        if (auto found = sessions.find(&connection); found != sessions.end()) {
            // One byte over is enough: with the default 65536 this passes 65537 spaces. It relies
            // on the service's cap being no larger than maxMessageBytes.
            service.Receive(found->second, std::string(options.maxMessageBytes + 1, ' '));
            Flush();
        }
    }

    void OnClosed(RealtimeConnection& connection) override {
        pending.erase(&connection);
        if (auto found = sessions.find(&connection); found != sessions.end()) {
            const auto id = found->second;
            sessions.erase(found);
            service.Close(id);
            links.erase(id);
            Flush();
        }
        // Also reached when the connection closed before its handshake and had no session, where
        // no Flush updates the count.
        count = pending.size() + sessions.size();
    }

    void Flush() {
        for (auto id : service.TakeReady()) {
            auto link = links.find(id);
            // Taken before the link is checked, so frames for a session whose connection is gone
            // are dropped.
            auto frames = service.TakeOutgoing(id);
            if (link == links.end())
                continue;
            for (auto& frame : frames)
                link->second->Send(std::move(frame));
            // The socket closes after these frames; OnClosed then lets the session go.
            if (service.Ended(id))
                link->second->Close();
        }
        count = pending.size() + sessions.size();
    }

    FrameService& service;
    FrameEndpointOptions options;
    net::io_context io;
    // Keeps io.run() from returning while nothing is pending.
    net::executor_work_guard<net::io_context::executor_type> work;
    net::steady_timer timer;
    std::thread thread;
    std::atomic<bool> stopping{false};
    // Size of `pending` plus `sessions`, copied so that other threads can read it without touching
    // the maps.
    std::atomic<std::size_t> count{0};
    // On the service's thread only: connections before their handshake, then by session.
    std::unordered_map<RealtimeConnection*, std::shared_ptr<RealtimeConnection>> pending;
    std::unordered_map<RealtimeConnection*, FrameService::SessionId> sessions;
    std::unordered_map<FrameService::SessionId, std::shared_ptr<RealtimeConnection>> links;
};

FrameServiceEndpoint::FrameServiceEndpoint(FrameService& service, FrameEndpointOptions options)
    : _impl(std::make_unique<FrameEndpointCore>(service, std::move(options))) {
    // Armed before the thread exists, so the timer is not used from two threads.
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
    // Only after the join may this thread touch the maps; the connections are released while `io`
    // still exists.
    _impl->pending.clear();
    _impl->links.clear();
}

void FrameServiceEndpoint::Accept(std::unique_ptr<UpgradeRequest> upgrade) {
    if (_impl->stopping)
        return;
    RealtimeConnection::Options options;
    options.maxFrameBytes = _impl->options.maxMessageBytes;
    options.pingTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(_impl->options.idle);
    auto link = RealtimeConnection::Make(std::move(upgrade), _impl->io, *_impl, options, 0);
    if (!link)
        return;
    net::post(_impl->io, [impl = _impl.get(), link] {
        // Stored before Open, because OnOpen ignores a connection it does not find in `pending`.
        impl->pending[link.get()] = link;
        ++impl->count;
        link->Open();
    });
}

void FrameServiceEndpoint::Post(std::function<void()> work) {
    net::post(_impl->io, [impl = _impl.get(), work = std::move(work)] {
        work();
        impl->Flush();
    });
}

void FrameServiceEndpoint::CloseAll() {
    // Only the first call closes and waits; a later one, such as the destructor's, returns at
    // once.
    if (_impl->stopping.exchange(true))
        return;
    net::post(_impl->io, [impl = _impl.get()] {
        for (auto& [pointer, link] : impl->pending)
            link->Close();
        for (auto& [id, link] : impl->links)
            link->Close();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Polls every 5 ms for at most 3 seconds. Called on the service's thread, it would hold up the
    // very closes it waits for.
    while (_impl->count > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::size_t FrameServiceEndpoint::ConnectionCount() const {
    return _impl->count;
}

}  // namespace Tavrin::Server
