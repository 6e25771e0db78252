#pragma once
// The room relay at /rooms: WebSocket clients over RoomRelay nodes, one node and one Asio thread
// per processor. Owned by the TavrinServer, which registers it with the HTTP transport.
//
// Each room lives on one node, and a client's frames go to the node of its room under that node's
// lock alone, so rooms on different nodes never wait for each other. A client begins on the node
// of the thread that runs its socket; the requests that choose a room (connect, join, random
// join, create) are taken one at a time across the nodes, and move the client to the node that
// holds its player, its room or a random match before that node handles the request. Its socket
// then moves to that node's thread too, so that a room is served on one thread, without hand-offs.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/realtime_connection.h"
#include "server/relay_options.h"
#include "server/websocket_endpoint.h"

namespace Tavrin::Services {
class RealtimeTokens;
}

namespace Tavrin::Server {

class RoomsEndpoint : public WebSocketEndpoint, private RealtimeConnection::Handler {
  public:
    RoomsEndpoint(const Services::RealtimeTokens& tokens, RelayOptions options);
    ~RoomsEndpoint() override;

    void Start();
    // Closes every connection and joins the threads; safe to call twice.
    void Stop();

    void Accept(std::unique_ptr<UpgradeRequest> upgrade) override;

    // Connections open now, and rooms, over all nodes.
    std::size_t ConnectionCount();
    std::size_t RoomCount();

  private:
    struct Node;
    struct Loop;
    struct Worker;
    struct Client;

    void OnOpen(RealtimeConnection& connection) override;
    void OnFrame(RealtimeConnection& connection, std::string_view frame) override;
    void OnOversized(RealtimeConnection& connection) override;
    void OnClosed(RealtimeConnection& connection) override;

    // The node that should handle a request choosing a room; called with the lobby lock held.
    int ChooseNode(const Client& client, std::string_view op, std::string_view frame);
    void Move(Client& client, int to);
    // Moves the client's socket to the thread of its node; false when it stays.
    bool Follow(RealtimeConnection& connection, const Client& client);
    // With the node's lock held: hands the sockets what the node's relay queued for them.
    void Collect(Node& node);
    void Tick(Worker& worker);
    bool TakeAddress(const std::string& address);
    void ReleaseAddress(const std::string& address);

    const Services::RealtimeTokens& _tokens;
    RelayOptions _options;
    std::vector<std::unique_ptr<Node>> _nodes;
    std::vector<std::unique_ptr<Worker>> _workers;
    std::atomic<unsigned> _nextWorker{0};
    std::mutex _lobby;
    std::mutex _addressesMutex;
    std::unordered_map<std::string, int> _addresses;
    bool _started = false;
};

}  // namespace Tavrin::Server
