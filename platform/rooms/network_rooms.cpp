/*
 * Carries the relay's frames over a WebSocket and opens the link again, with growing waits, when
 * it breaks. Frames and close events are posted to the world's main queue with the generation of
 * their connection and are dropped there once a newer one has begun.
 */
#include "platform/rooms/network_rooms.h"

#include <nlohmann/json.hpp>

#include "platform/engine/world.h"
#include "platform/net/main_queue_link.h"
#include "platform/net/web_socket_link.h"

namespace Rooms {

NetworkRooms::NetworkRooms(Engine::World& world, const std::string& serverUrl, Options options)
    : RelayRooms(world),
      _options(options),
      _main(MainQueueLink::Make(world.Queue())),
      _link(std::make_unique<WebSocketLink>(serverUrl, "/rooms",
                                            WebSocketLink::Options{options.ping, R"({"op":"ping"})"})) {}

// The link's callbacks share `_main`, so releasing it here would not be enough: it is cut
// explicitly, before the link goes.
NetworkRooms::~NetworkRooms() {
    _main->Cut();
    _link.reset();
}

void NetworkRooms::OpenLink() {
    Open(std::chrono::milliseconds(0));
}

// Each connection has a generation of its own: what an earlier one still posts is dropped.
void NetworkRooms::Open(std::chrono::milliseconds delay) {
    const std::uint64_t generation = ++_generation;
    std::weak_ptr<bool> alive = Alive();
    WebSocketLink::Callbacks callbacks;
    callbacks.received = [this, main = _main, alive, generation](std::string frame) {
        main->Post([this, alive, generation, frame = std::move(frame)] {
            if (alive.lock() && generation == _generation)
                Receive(frame);
        });
    };
    callbacks.closed = [this, main = _main, alive, generation](std::string reason) {
        main->Post([this, alive, generation, reason = std::move(reason)] {
            if (alive.lock() && generation == _generation)
                OnLinkFailed(reason);
        });
    };
    _link->Open(std::move(callbacks), delay);
}

// The new generation makes events already queued from the old link stale, so a deliberate close
// never starts a retry.
void NetworkRooms::CloseLink() {
    ++_generation;
    _reconnecting = false;
    _link->Close();
}

void NetworkRooms::Transmit(std::string frame) {
    _link->Send(std::move(frame));
}

// With the flag cleared, the next loss starts with a full grace time and the shortest wait again.
void NetworkRooms::OnRelayConnected() {
    _reconnecting = false;
}

void NetworkRooms::BreakLink() {
    _link->Break();
}

void NetworkRooms::OnLinkFailed(const std::string& reason) {
    GetWorld().GetLog().Write("Room service link lost: " + reason);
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
    // With the default options the waits are 250, 500, 1000, 2000 and then 4000 ms, each cut to
    // the time left before `_giveUpAt`.
    const auto wait =
        std::min(_nextRetry, std::chrono::duration_cast<std::chrono::milliseconds>(_giveUpAt - now));
    _nextRetry = std::min(_nextRetry * 2, _options.longestRetry);
    // The connection opens after the wait; what is sent meanwhile waits for its handshake.
    Open(wait);
    // The relay knows nothing of a new link, so the connect frame goes first; the name follows
    // because it may have changed while the link was down.
    SendConnect();
    if (!LocalPlayerName().empty())
        Transmit(R"({"op":"setName","name":)" + nlohmann::json(LocalPlayerName()).dump() + "}");
}

}  // namespace Rooms
