/*
 * Starts a server for each test and builds clients that reach it over HTTP or in process.
 * NewClient wires one world: adapters first, then a recording layer around the backend, then the
 * managers that use them. Answers arrive through the world's queue, so nothing completes until
 * RunUntil or Settle ticks that client's world.
 */
#include "tests/backend/backend_fixture.h"

#include <chrono>
#include <random>
#include <thread>

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "backend/social_manager.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/in_process_backend.h"
#include "platform/images/picture_downloader.h"
#include "platform/net/web_client.h"
#include "platform/social/http_social_sdk.h"
#include "platform/social/in_process_social_sdk.h"
#include "services/server_services.h"

namespace Tavrin::Testing {

std::string AdapterName(const ::testing::TestParamInfo<Adapter>& info) {
    return info.param == Adapter::Http ? "Http" : "InProcess";
}

void BackendFixture::SetUp() {
    std::random_device random;
    _dir = std::filesystem::temp_directory_path() / ("tavrin-client-test-" + std::to_string(random()));
    std::filesystem::create_directories(_dir);
    Server::TavrinServerOptions options;
    options.port = 0;
    options.dataDir = _dir;
    options.threads = 2;
    options.logRequests = false;
    options.titleDataDir = std::filesystem::path(TAVRIN_SOURCE_ASSETS) / "title_data";
    options.config = Services::ServiceConfig::ForTests();
    // All clients share the loopback address, so an ordinary limit on attempts would start
    // refusing log-ins in the middle of a test.
    options.config.attemptsPerAddress = 100000;
    // Few connections per address, so that a client opening too many at once shows.
    options.limits.connectionsPerAddress = 8;
    _server = std::make_unique<Server::TavrinServer>(options);
    _server->Start();
    _web = std::make_shared<WebClient>();
}

void BackendFixture::TearDown() {
    // Clients first: their worlds hold adapters that reach the server and the web client.
    _clients.clear();
    _web.reset();
    _server.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

std::string BackendFixture::ServerUrl() const {
    return "http://127.0.0.1:" + std::to_string(_server->Port());
}

// The test's parameter is read even when an adapter is passed, because value_or evaluates its
// argument, so this needs a parameterized test.
TestClient& BackendFixture::NewClient(std::optional<Adapter> adapter, bool socialInitializes) {
    auto client = std::make_unique<TestClient>();
    // The seed grows with the number of clients, 7 for the first and 8 for the second, so their
    // random choices differ but repeat from run to run.
    client->world =
        std::make_unique<Engine::World>(Engine::WorldOptions{.seed = 7 + _clients.size(), .quietLog = true});
    Engine::World& world = *client->world;
    Engine::World::Scope scope(world);
    world.GetLog().KeepHistory(500);
    TestClient* raw = client.get();
    // Reads the credentials when the prompt is raised, so a test can set or clear them after
    // NewClient returns. The raw pointer stays valid because the client lives on the heap until
    // TearDown.
    auto prompt = [raw](std::function<void(std::optional<SocialCredentials>)> answer) {
        if (!raw->socialCredentials)
            return answer(std::nullopt);
        answer(SocialCredentials{raw->socialCredentials->first, raw->socialCredentials->second});
    };
    std::shared_ptr<BackendService> inner;
    if (adapter.value_or(GetParam()) == Adapter::Http) {
        inner = std::make_shared<HttpBackend>(world.Queue(), _web, ServerUrl());
        auto sdk = std::make_shared<HttpSocialSdk>(world.Queue(), _web,
                                                   socialInitializes ? ServerUrl() : "http://127.0.0.1:1");
        sdk->SetSignInPrompt(prompt);
        client->socialSdk = sdk;
    } else {
        inner = std::make_shared<InProcessBackend>(world.Queue(), _server->GetServices());
        auto sdk = std::make_shared<InProcessSocialSdk>(
            world.Queue(), _server->GetServices().GetSocialNetwork(), ServerUrl() + "/social/graph/");
        sdk->SetSignInPrompt(prompt);
        sdk->SetInitializes(socialInitializes);
        client->socialSdk = sdk;
    }
    // Services go in before the managers are created, so the managers find them from the start.
    world.SetService<SocialSdk>(client->socialSdk);
    world.SetService<PictureDownloader>(std::make_shared<PictureDownloader>(world.Queue(), _web));
    client->backend = std::make_shared<RecordingBackend>(inner, world.Queue());
    world.SetService<BackendService>(client->backend);
    auto* root = world.CreateObject("managers");
    client->resources = root->AddComponent<ResourceManager>();
    client->manager = world.CreateObject("backend")->AddComponent<BackendManager>();
    client->social = world.CreateObject("social")->AddComponent<SocialManager>();
    world.Tick(0.01);
    _clients.push_back(std::move(client));
    // The vector owns pointers, so this reference survives later calls that make the vector grow.
    return *_clients.back();
}

// Checks the condition before ticking, so one that already holds costs no frame. While the queue
// has work it ticks again at once; when idle it sleeps a millisecond to let the network and server
// threads produce the next answer.
bool BackendFixture::RunUntil(TestClient& client, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.world->Tick(1.0 / 60);
        if (!client.world->Queue().Empty())
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BackendFixture::Settle(TestClient& client) {
    // Runs without sleeping, so it delivers what is already queued but does not wait for a slow
    // network answer.
    for (int i = 0; i < 5; ++i)
        client.world->Tick(1.0 / 60);
}

}  // namespace Tavrin::Testing
