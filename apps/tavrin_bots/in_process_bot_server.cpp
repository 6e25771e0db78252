#include "apps/tavrin_bots/in_process_bot_server.h"

#include <chrono>
#include <string>

#include "apps/tavrin_bots/bot_link.h"
#include "platform/backend/in_process_backend.h"
#include "platform/engine/world.h"
#include "platform/rooms/in_process_relay.h"
#include "platform/rooms/in_process_rooms.h"
#include "services/asset_folder.h"
#include "services/server_services.h"
#include "services/service_config.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"
#include "services/title_data.h"

namespace {

class InProcessLink : public BotLink {
  public:
    explicit InProcessLink(std::shared_ptr<Rooms::InProcessRooms> rooms) : _rooms(std::move(rooms)) {}
    std::shared_ptr<Rooms::RoomService> Rooms() const override { return _rooms; }
    void Break() override { _rooms->DropConnection(); }
    void Return() override { _rooms->Reconnect(); }
    bool ReturnsByItself() const override { return false; }

  private:
    std::shared_ptr<Rooms::InProcessRooms> _rooms;
};

}  // namespace

InProcessBotServer::InProcessBotServer() {
    _dataDir = std::filesystem::temp_directory_path() /
               ("tavrin-bots-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(_dataDir);
    _storage = Tavrin::Services::StorageFactory::Open("", _dataDir, 4);
    _services = std::make_unique<Tavrin::Services::ServerServices>(
        *_storage, Tavrin::Services::ServiceConfig::ForTests(), _dataDir);
    if (auto titleData = Tavrin::Services::AssetFolder::Find({"tavrin", "tavrin-server"}, "title_data"))
        _services->GetTitleData().SeedFrom(*titleData);
    Tavrin::Services::RelayConfig config;
    config.nowMs = [this] { return _millis; };
    _relay = std::make_shared<Rooms::InProcessRelay>(_services->GetRealtimeTokens(), config);
}

InProcessBotServer::~InProcessBotServer() {
    _relay.reset();
    _services.reset();
    _storage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
}

std::unique_ptr<BotLink> InProcessBotServer::Connect(Engine::World& world) {
    world.SetService<BackendService>(std::make_shared<InProcessBackend>(world.Queue(), *_services));
    return std::make_unique<InProcessLink>(std::make_shared<Rooms::InProcessRooms>(world, _relay));
}

void InProcessBotServer::Step(double seconds) {
    _time += seconds;
    _millis = static_cast<std::int64_t>(_time * 1000);
    _relay->Tick();
}
