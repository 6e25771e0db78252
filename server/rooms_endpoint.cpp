#include "server/rooms_endpoint.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "server/upgrade_request.h"
#include "services/rooms/relay_frame.h"
#include "services/rooms/room_relay.h"

namespace Tavrin::Server {

namespace net = boost::asio;
using nlohmann::json;
using Services::RoomRelay;

namespace {

constexpr auto TICK = std::chrono::milliseconds(200);
constexpr const char* TOO_MANY_CONNECTIONS = "TooManyConnections";

// The "op" of a client frame without parsing it, as the client library writes it; a frame that
// hides its op otherwise is simply handled on the client's present node.
std::string_view PeekOp(std::string_view frame) {
    for (std::size_t at = frame.find("\"op\""); at != std::string_view::npos;
         at = frame.find("\"op\"", at + 1)) {
        std::size_t i = at + 4;
        auto skip = [&] {
            while (i < frame.size() &&
                   (frame[i] == ' ' || frame[i] == '\t' || frame[i] == '\n' || frame[i] == '\r'))
                ++i;
        };
        skip();
        if (i >= frame.size() || frame[i] != ':')
            continue;
        ++i;
        skip();
        if (i >= frame.size() || frame[i] != '"')
            continue;
        const std::size_t end = frame.find('"', i + 1);
        if (end == std::string_view::npos)
            return {};
        return frame.substr(i + 1, end - i - 1);
    }
    return {};
}

bool ChoosesRoom(std::string_view op) {
    return op == "connect" || op == "join" || op == "joinRandom" || op == "joinRandomOrCreate" ||
           op == "create";
}

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct RoomsEndpoint::Node {
    Node(const Services::RealtimeTokens& tokens, Services::RelayConfig config,
         std::shared_ptr<Services::RoomQuota> quota)
        : relay(tokens, std::move(config), std::move(quota)) {}
    std::mutex mutex;
    RoomRelay relay;
    std::unordered_map<RoomRelay::SessionId, std::shared_ptr<RealtimeConnection>> links;
};

struct RoomsEndpoint::Client {
    std::shared_ptr<RealtimeConnection> link;
    int node = 0;
    RoomRelay::SessionId session = 0;
    bool refused = false;
};

// An event loop whose services can all be shut down before any is destroyed: a moved connection
// holds objects of two loops, and may go with the handlers of either.
struct RoomsEndpoint::Loop : net::io_context {
    Loop() : net::io_context(1) {}
    using net::io_context::shutdown;
};

// What one thread runs: its sockets, and the clients of those sockets, touched on that thread only.
struct RoomsEndpoint::Worker {
    Loop context;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> guard;
    net::steady_timer timer{context};
    std::thread thread;
    std::unordered_map<RealtimeConnection*, Client> clients;
    int index = 0;
};

RoomsEndpoint::RoomsEndpoint(const Services::RealtimeTokens& tokens, RelayOptions options)
    : _tokens(tokens), _options(std::move(options)) {
    const int threads = _options.threads > 0
                            ? _options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::random_device entropy;
    auto quota = std::make_shared<Services::RoomQuota>(_options.relay.maxRoomsPerPlayer);
    for (int i = 0; i < threads; ++i) {
        Services::RelayConfig config = _options.relay;
        if (!config.nowMs)
            config.nowMs = SteadyMs;
        config.seed =
            (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy() ^ static_cast<std::uint64_t>(i);
        _nodes.push_back(std::make_unique<Node>(_tokens, std::move(config), quota));
        _workers.push_back(std::make_unique<Worker>());
        _workers.back()->index = i;
    }
}

RoomsEndpoint::~RoomsEndpoint() {
    Stop();
}

void RoomsEndpoint::Start() {
    if (_started)
        return;
    _started = true;
    for (auto& worker : _workers) {
        worker->guard.emplace(worker->context.get_executor());
        Tick(*worker);
        worker->thread = std::thread([context = &worker->context] { context->run(); });
    }
}

void RoomsEndpoint::Stop() {
    if (!_started)
        return;
    _started = false;
    for (auto& worker : _workers) {
        worker->guard.reset();
        worker->context.stop();
    }
    for (auto& worker : _workers)
        if (worker->thread.joinable())
            worker->thread.join();
    for (auto& node : _nodes)
        node->links.clear();
    for (auto& worker : _workers)
        worker->clients.clear();
    for (auto& worker : _workers)
        worker->context.shutdown();
}

void RoomsEndpoint::Accept(std::unique_ptr<UpgradeRequest> upgrade) {
    Worker& worker = *_workers[_nextWorker++ % _workers.size()];
    const bool refused = !TakeAddress(upgrade->remoteAddress);
    RealtimeConnection::Options options;
    // Longer frames than the relay's limit are still read, so that the relay can say why it
    // refuses them; far longer ones are not.
    options.maxFrameBytes = _options.relay.maxMessageBytes * 2 + 1024;
    options.pingTimeout = _options.pingTimeout;
    options.batchBytes = 64 * 1024;
    const std::string address = upgrade->remoteAddress;
    auto link = RealtimeConnection::Make(std::move(upgrade), worker.context, *this, options, worker.index);
    if (!link) {
        if (!refused)
            ReleaseAddress(address);
        return;
    }
    net::post(worker.context, [&worker, link, refused] {
        Client& client = worker.clients[link.get()];
        client.link = link;
        client.node = worker.index;
        client.refused = refused;
        link->Open();
    });
}

void RoomsEndpoint::OnOpen(RealtimeConnection& connection) {
    Worker& worker = *_workers[connection.Tag()];
    auto found = worker.clients.find(&connection);
    if (found == worker.clients.end())
        return;
    Client& client = found->second;
    if (client.refused) {
        client.link->Send(
            Services::RelayFrame::Serialise(json{{"ev", "disconnected"},
                                                 {"reason", TOO_MANY_CONNECTIONS},
                                                 {"message", "Too many connections from this address"}}));
        client.link->Close();
        return;
    }
    Node& node = *_nodes[client.node];
    std::lock_guard lock(node.mutex);
    client.session = node.relay.Open();
    node.links[client.session] = client.link;
}

void RoomsEndpoint::OnFrame(RealtimeConnection& connection, std::string_view frame) {
    Worker& worker = *_workers[connection.Tag()];
    auto found = worker.clients.find(&connection);
    if (found == worker.clients.end() || found->second.session == 0)
        return;
    Client& client = found->second;
    const std::string_view op =
        frame.size() <= _options.relay.maxMessageBytes ? PeekOp(frame) : std::string_view();
    bool moving = false;
    if (ChoosesRoom(op)) {
        std::lock_guard lobby(_lobby);
        const int to = ChooseNode(client, op, frame);
        if (to != client.node) {
            Move(client, to);
            // The socket follows before the node answers, so that the answer is already held
            // for the socket's new thread.
            moving = client.node != worker.index && Follow(connection, client);
        }
        Node& node = *_nodes[client.node];
        std::lock_guard lock(node.mutex);
        node.relay.Receive(client.session, frame);
        Collect(node);
    } else {
        Node& node = *_nodes[client.node];
        std::lock_guard lock(node.mutex);
        node.relay.Receive(client.session, frame);
        Collect(node);
    }
    if (moving)
        worker.clients.erase(found);
}

bool RoomsEndpoint::Follow(RealtimeConnection& connection, const Client& client) {
    // On the node's thread, everything the room sends is written where it is made, and the
    // node's lock is only ever taken there.
    Worker& into = *_workers[client.node];
    // The connection keeps the callback until it arrives: a weak link, not a cycle.
    Client moved = client;
    moved.link.reset();
    std::weak_ptr<RealtimeConnection> link = client.link;
    return connection.MoveTo(into.context, into.index, [&into, moved, link]() mutable {
        moved.link = link.lock();
        if (moved.link)
            into.clients[moved.link.get()] = std::move(moved);
    });
}

void RoomsEndpoint::OnOversized(RealtimeConnection& connection) {
    Worker& worker = *_workers[connection.Tag()];
    auto found = worker.clients.find(&connection);
    if (found == worker.clients.end() || found->second.session == 0)
        return;
    Node& node = *_nodes[found->second.node];
    std::lock_guard lock(node.mutex);
    node.relay.RefuseOversized(found->second.session);
    Collect(node);
}

void RoomsEndpoint::OnClosed(RealtimeConnection& connection) {
    Worker& worker = *_workers[connection.Tag()];
    auto found = worker.clients.find(&connection);
    if (found == worker.clients.end())
        return;
    Client client = std::move(found->second);
    worker.clients.erase(found);
    if (!client.refused)
        ReleaseAddress(client.link->RemoteAddress());
    if (client.session == 0)
        return;
    Node& node = *_nodes[client.node];
    std::lock_guard lock(node.mutex);
    // A crash or a lost network: the seat waits for the grace time, and the others hear of it.
    node.relay.Close(client.session);
    node.links.erase(client.session);
    Collect(node);
}

int RoomsEndpoint::ChooseNode(const Client& client, std::string_view op, std::string_view frame) {
    const json message = json::parse(frame, nullptr, false);
    if (message.is_discarded() || !message.is_object() || Services::RelayFrame::TooDeep(frame))
        return client.node;
    const int count = static_cast<int>(_nodes.size());
    // The client's own node first, so that a busy node fills its own rooms.
    auto first = [&](auto&& holds) {
        for (int step = 0; step < count; ++step) {
            const int index = (client.node + step) % count;
            Node& node = *_nodes[index];
            std::lock_guard lock(node.mutex);
            if (holds(node.relay))
                return index;
        }
        return client.node;
    };
    if (op == "connect") {
        auto username = Services::RelayFrame::Text(message, "username");
        if (!username)
            return client.node;
        return first([&](const RoomRelay& relay) { return relay.Knows(*username); });
    }
    if (op == "join" || op == "create") {
        auto room = Services::RelayFrame::Text(message, "room");
        if (!room || room->empty())
            return client.node;
        return first([&](const RoomRelay& relay) { return relay.FindRoom(*room) != nullptr; });
    }
    std::optional<RoomRelay::LobbyClient> lobbyClient;
    {
        Node& node = *_nodes[client.node];
        std::lock_guard lock(node.mutex);
        lobbyClient = node.relay.LobbyClientOf(client.session);
    }
    if (!lobbyClient)
        return client.node;
    // A random join looks on every node; the combined step makes its room on the client's own
    // node when none matches. The lobby lock held meanwhile keeps both atomic across nodes.
    const json expected = message.value("expected", json::object());
    const int maxPlayers =
        Services::RelayFrame::Int(message, op == "joinRandom" ? "maxPlayers" : "expectedMaxPlayers")
            .value_or(0);
    return first([&](const RoomRelay& relay) {
        return relay.HasRandomMatch(lobbyClient->version, expected, maxPlayers);
    });
}

void RoomsEndpoint::Move(Client& client, int to) {
    Node& from = *_nodes[client.node];
    Node& into = *_nodes[to];
    std::scoped_lock lock(from.mutex, into.mutex);
    RoomRelay::SessionId moved = 0;
    if (auto lobbyClient = from.relay.LobbyClientOf(client.session)) {
        from.relay.Release(client.session);
        moved = into.relay.Adopt(*lobbyClient);
    } else if (!from.relay.Authenticated(client.session) && !from.relay.Ended(client.session)) {
        from.relay.Release(client.session);
        moved = into.relay.Open();
    } else {
        return;  // in a room, or ended: its own node answers
    }
    from.links.erase(client.session);
    into.links[moved] = client.link;
    client.node = to;
    client.session = moved;
}

void RoomsEndpoint::Collect(Node& node) {
    node.relay.DrainOutgoing([&](RoomRelay::SessionId id, std::vector<RoomRelay::Frame>& frames) {
        auto link = node.links.find(id);
        if (link == node.links.end())
            return;
        // A socket of this thread only queues them (it writes once this turn is over); one of
        // another thread, still moving here, is handed them in order.
        RealtimeConnection& connection = *link->second;
        for (auto& frame : frames)
            connection.Send(std::move(frame));
        if (node.relay.Ended(id)) {
            connection.Close();
            node.links.erase(link);
        }
    });
}

void RoomsEndpoint::Tick(Worker& worker) {
    worker.timer.expires_after(TICK);
    worker.timer.async_wait([this, &worker](boost::system::error_code ec) {
        if (ec)
            return;
        {
            Node& node = *_nodes[worker.index];
            std::lock_guard lock(node.mutex);
            node.relay.Tick();
            Collect(node);
        }
        Tick(worker);
    });
}

bool RoomsEndpoint::TakeAddress(const std::string& address) {
    std::lock_guard lock(_addressesMutex);
    int& count = _addresses[address];
    if (count >= _options.connectionsPerAddress) {
        if (count == 0)
            _addresses.erase(address);
        return false;
    }
    ++count;
    return true;
}

void RoomsEndpoint::ReleaseAddress(const std::string& address) {
    std::lock_guard lock(_addressesMutex);
    auto found = _addresses.find(address);
    if (found != _addresses.end() && --found->second <= 0)
        _addresses.erase(found);
}

std::size_t RoomsEndpoint::ConnectionCount() {
    std::size_t count = 0;
    for (auto& node : _nodes) {
        std::lock_guard lock(node->mutex);
        count += node->links.size();
    }
    return count;
}

std::size_t RoomsEndpoint::RoomCount() {
    std::size_t count = 0;
    for (auto& node : _nodes) {
        std::lock_guard lock(node->mutex);
        count += node->relay.RoomCount();
    }
    return count;
}

}  // namespace Tavrin::Server
