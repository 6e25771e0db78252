#pragma once
#include <memory>
#include <string>

#include "apps/tavrin_bots/bot_server.h"

// A running tavrin-server: every client logs in over the HTTP API with a web client of its own and
// plays over a WebSocket to the server's room relay, on real time.
class NetworkBotServer : public BotServer {
  public:
    // baseUrl: "http(s)://HOST:PORT".
    explicit NetworkBotServer(std::string baseUrl);

    std::unique_ptr<BotLink> Connect(Engine::World& world) override;
    bool RealTime() const override { return true; }
    void Step(double) override {}

  private:
    std::string _baseUrl;
};
