#include "apps/tavrin_bots/network_bot_server.h"

#include "apps/tavrin_bots/bot_link.h"
#include "platform/backend/http_backend.h"
#include "platform/engine/world.h"
#include "platform/net/web_client.h"
#include "platform/rooms/network_rooms.h"

namespace {

class NetworkLink : public BotLink {
  public:
    explicit NetworkLink(std::shared_ptr<Rooms::NetworkRooms> rooms) : _rooms(std::move(rooms)) {}
    std::shared_ptr<Rooms::RoomService> Rooms() const override { return _rooms; }
    void Break() override { _rooms->BreakLink(); }
    void Return() override {}
    // The room service tries again with backoff within the grace time.
    bool ReturnsByItself() const override { return true; }

  private:
    std::shared_ptr<Rooms::NetworkRooms> _rooms;
};

}  // namespace

NetworkBotServer::NetworkBotServer(std::string baseUrl) : _baseUrl(std::move(baseUrl)) {}

std::unique_ptr<BotLink> NetworkBotServer::Connect(Engine::World& world) {
    auto web = std::make_shared<WebClient>();
    world.SetService<WebClient>(web);
    world.SetService<BackendService>(std::make_shared<HttpBackend>(world.Queue(), web, _baseUrl));
    return std::make_unique<NetworkLink>(std::make_shared<Rooms::NetworkRooms>(world, _baseUrl));
}
