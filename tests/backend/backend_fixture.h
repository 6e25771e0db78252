#pragma once
// Game clients against a real tavrin-server: the server runs in process on a free port over a
// SQLite file in a fresh temporary folder, with the cheapest password hashing. Each client is
// a world of its own with the backend, resource and social managers, talking to the server
// either over HTTP (the network adapters) or through the in-process adapters over the same
// services/ code.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/world.h"
#include "server/tavrin_server.h"
#include "tests/backend/recording_backend.h"

class BackendManager;
class ResourceManager;
class SocialManager;
class WebClient;
class SocialSdk;

namespace Tavrin::Testing {

enum class Adapter { InProcess, Http };
std::string AdapterName(const ::testing::TestParamInfo<Adapter>& info);

struct TestClient {
    std::unique_ptr<Engine::World> world;
    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<SocialSdk> socialSdk;
    BackendManager* manager = nullptr;
    ResourceManager* resources = nullptr;
    SocialManager* social = nullptr;
    // What the social network's sign-in panel would be given; none cancels.
    std::optional<std::pair<std::string, std::string>> socialCredentials;
};

class BackendFixture : public ::testing::TestWithParam<Adapter> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new client; with `adapter` unset, the test's parameter.
    TestClient& NewClient(std::optional<Adapter> adapter = std::nullopt, bool socialInitializes = true);
    // Ticks the client's world until the condition holds (false after 10 s of real time).
    bool RunUntil(TestClient& client, const std::function<bool()>& condition);
    // Runs a few frames so that anything due has arrived.
    void Settle(TestClient& client);
    std::string ServerUrl() const;
    Server::TavrinServer& GetServer() { return *_server; }

    std::filesystem::path _dir;
    std::unique_ptr<Server::TavrinServer> _server;
    std::shared_ptr<WebClient> _web;
    std::vector<std::unique_ptr<TestClient>> _clients;
};

}  // namespace Tavrin::Testing
