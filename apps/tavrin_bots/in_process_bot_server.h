#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "apps/tavrin_bots/bot_server.h"

namespace Rooms {
class InProcessRelay;
}
namespace Tavrin::Services {
class ServerServices;
class Storage;
}  // namespace Tavrin::Services

// The server's own logic inside the bots' process: accounts for the guests, their realtime
// tokens, the title data (fake users included) on a throwaway database, and a room relay whose
// clock is the run's virtual one. Its clients have no sockets, so a run is deterministic.
class InProcessBotServer : public BotServer {
  public:
    InProcessBotServer();
    ~InProcessBotServer() override;

    std::unique_ptr<BotLink> Connect(Engine::World& world) override;
    bool RealTime() const override { return false; }
    void Step(double seconds) override;

  private:
    double _time = 0;
    std::int64_t _millis = 0;
    std::filesystem::path _dataDir;
    std::unique_ptr<Tavrin::Services::Storage> _storage;
    std::unique_ptr<Tavrin::Services::ServerServices> _services;
    std::shared_ptr<Rooms::InProcessRelay> _relay;
};
