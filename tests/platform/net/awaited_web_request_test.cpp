#include "platform/net/awaited_web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/engine/world.h"

namespace {

class Host : public Engine::Component {};

Engine::Task Fetch(WebClient& web, Engine::World& world, std::string url, std::optional<WebResponse>& seen,
                   std::thread::id& resumedOn) {
    WebRequest request;
    request.url = std::move(url);
    request.timeout = std::chrono::milliseconds(2000);
    AwaitedWebRequest send(world.Queue(), web, std::move(request));
    WebResponse response = co_await send;
    resumedOn = std::this_thread::get_id();
    seen = std::move(response);
}

// Nothing listens on port 1 of this machine: the client answers with its error at once.
constexpr const char* CLOSED = "http://127.0.0.1:1/";

TEST(AwaitedWebRequestTest, TheNetworkThreadsAnswerResumesTheTaskOnTheMainThread) {
    auto web = std::make_shared<WebClient>();
    Engine::World world({.quietLog = true});
    auto* host = world.CreateObject("host")->AddComponent<Host>();
    std::optional<WebResponse> seen;
    std::thread::id resumedOn;
    host->StartCoroutine(Fetch(*web, world, CLOSED, seen, resumedOn));
    for (int i = 0; i < 500 && !seen; ++i) {
        world.Tick(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->error.empty());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(AwaitedWebRequestTest, AnAnswerAfterItsWorldIsGoneIsNeverPosted) {
    auto web = std::make_shared<WebClient>();  // outlives the world, as a shared client may
    std::optional<WebResponse> seen;
    std::thread::id resumedOn;
    {
        Engine::World world({.quietLog = true});
        auto* host = world.CreateObject("host")->AddComponent<Host>();
        host->StartCoroutine(Fetch(*web, world, CLOSED, seen, resumedOn));
    }
    // The answer arrives on the network thread meanwhile; under the address sanitizer a post into
    // the freed queue would fail here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(seen);
}

}  // namespace
