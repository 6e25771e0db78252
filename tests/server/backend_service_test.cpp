// The game's two backend adapters, HTTP and in-process, against the same real server: the same
// answers either way, and completions only ever on the main queue.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/backend_service/device_secret.h"
#include "platform/backend_service/http_backend_service.h"
#include "platform/backend_service/in_process_backend_service.h"
#include "platform/engine/main_queue.h"
#include "platform/engine/protected_store.h"
#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using Platform::BackendResult;
using Platform::BackendService;

// Picks the service that Make() builds. Every TEST_P in the suite runs once for each value.
enum class Adapter { Http, InProcess };

// The tests call the service only through the BackendService interface, so one set of expectations
// has to hold for both adapters. A call returns at once, and its completion runs on the test's own
// thread when Wait drains _queue.
class BackendServiceTest : public ServerFixture, public ::testing::WithParamInterface<Adapter> {
  protected:
    // The server has to be running before Make(), which needs its port or its services.
    void SetUp() override {
        ServerFixture::SetUp();
        _backend = Make();
    }
    // The service is built on the running server, so it is released before the server is torn
    // down.
    void TearDown() override {
        _backend.reset();
        ServerFixture::TearDown();
    }
    // The HTTP service finds the server by its port, while the in-process one is handed the
    // server's services directly. Either way the calls act on the same data.
    std::unique_ptr<BackendService> Make() {
        if (GetParam() == Adapter::Http)
            return std::make_unique<Platform::HttpBackendService>(
                _queue, Platform::HttpBackendService::Options{
                            "http://127.0.0.1:" + std::to_string(GetServer().Port()), false,
                            std::chrono::seconds(5)});
        return std::make_unique<Platform::InProcessBackendService>(_queue, GetServer().GetServices());
    }

    // Starts a call and drains the main queue until its completion has run.
    template <class T, class Call>
    BackendResult<T> Wait(Call&& call) {
        // Stays empty until the completion runs, which tells "no answer yet" apart from an answer
        // that carries an error.
        std::optional<BackendResult<T>> result;
        call([&](const BackendResult<T>& r) { result = r; });
        // Nothing has drained the queue yet, so a result at this point would mean the completion
        // had bypassed it.
        EXPECT_FALSE(result) << "completed inside the call";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!result && std::chrono::steady_clock::now() < deadline) {
            // Sleeps only when there was nothing to run, so the loop leaves the processor to the
            // server's threads without delaying a completion that is ready.
            if (_queue.Drain() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(result) << "no completion";
        // After a missed deadline the test has already failed, and the empty result lets the
        // caller carry on to its own checks.
        return result.value_or(BackendResult<T>{});
    }

    // Declared before _backend because the service is constructed with it: members are destroyed
    // in reverse order, so the queue outlives the service.
    Engine::MainQueue _queue;
    std::unique_ptr<BackendService> _backend;
};

TEST_P(BackendServiceTest, GuestLogInThenProfileStatisticsLeaderboardAndTitleData) {
    // Wait needs its result type spelled out, since it cannot be deduced from a lambda that takes
    // `auto`. The later calls pass no ticket: the service keeps the session from this login.
    auto login = Wait<Platform::BackendLogin>(
        [&](auto done) { _backend->LogInWithDevice("adapter-device-secret-0001", "Ada", done); });
    ASSERT_TRUE(login.Ok()) << login.error->errorMessage;
    EXPECT_TRUE(login.value.newlyCreated);

    auto applied = Wait<bool>([&](auto done) { _backend->UpdateStatistics({{"Coins", 1200}}, 2, done); });
    EXPECT_TRUE(applied.value);
    // The number after the statistics orders the updates. Once 2 has been applied, 1 is out of
    // date and is dropped; that is a successful call with the value false, not an error.
    auto stale = Wait<bool>([&](auto done) { _backend->UpdateStatistics({{"Coins", 900}}, 1, done); });
    ASSERT_TRUE(stale.Ok());
    EXPECT_FALSE(stale.value);
    Wait<Platform::NoValue>([&](auto done) { _backend->UpdateAvatarUrl("local/4", done); });

    auto player =
        Wait<Platform::BackendPlayer>([&](auto done) { _backend->GetPlayer(login.value.playerId, done); });
    ASSERT_TRUE(player.Ok());
    EXPECT_EQ(player.value.displayName, "Ada");
    EXPECT_EQ(player.value.avatarUrl, "local/4");
    // Still 1200: the 900 of the stale update never reached the profile.
    EXPECT_EQ(player.value.statistics["Coins"], 1200);

    auto board = Wait<Platform::BackendLeaderboard>(
        [&](auto done) { _backend->GetLeaderboard("Coins", 0, 100, done); });
    ASSERT_EQ(board.value.entries.size(), 1u);
    EXPECT_EQ(board.value.entries[0].value, 1200);
    // Ranks count from 1, although the request starts at position 0.
    EXPECT_EQ(board.value.entries[0].rank, 1);

    auto title = Wait<BackendService::TitleEntries>([&](auto done) {
        _backend->GetTitleData({"Store", "Missing", "GameSettings"}, done);
    });
    // An unknown key is left out, not returned empty, and the others keep the order asked for:
    // three keys go in, two entries come back.
    ASSERT_EQ(title.value.size(), 2u);
    EXPECT_EQ(title.value[0].first, "Store");
    EXPECT_EQ(title.value[1].first, "GameSettings");

    auto token = Wait<std::string>([&](auto done) { _backend->GetRealtimeToken(done); });
    EXPECT_FALSE(token.value.empty());
}

TEST_P(BackendServiceTest, ErrorsArriveUnchangedFromTheServer) {
    auto anonymous =
        Wait<std::vector<Platform::BackendFriend>>([&](auto done) { _backend->GetFriends(done); });
    ASSERT_FALSE(anonymous.Ok());
    EXPECT_EQ(anonymous.error->error, "NotAuthenticated");

    // Registering also logs the player in, and the checks further down rely on that session.
    ASSERT_TRUE(Wait<Platform::BackendLogin>([&](auto done) {
                    _backend->Register("Ana", "ana@example.com", "hunter22", done);
                }).Ok());
    auto wrong = Wait<Platform::BackendLogin>(
        [&](auto done) { _backend->LogInWithEmail("ana@example.com", "not-it", done); });
    ASSERT_FALSE(wrong.Ok());
    EXPECT_EQ(wrong.error->error, "InvalidEmailOrPassword");
    // The in-process adapter has to report 401 as well, although no HTTP reply is involved.
    EXPECT_EQ(wrong.error->status, 401);
    auto taken = Wait<Platform::BackendLogin>(
        [&](auto done) { _backend->Register("Ana", "ana@example.com", "hunter22", done); });
    EXPECT_EQ(taken.error->error, "EmailAddressNotAvailable");

    // The ticket of the successful registration is still in use.
    auto name = Wait<Platform::NoValue>([&](auto done) { _backend->UpdateDisplayName("", done); });
    // The name is refused for being empty. NotAuthenticated here would mean that the failed login
    // or the second registration had dropped the session.
    EXPECT_EQ(name.error->error, "InvalidDisplayName");
    // Takes no completion: the very next call must already be without a session.
    _backend->LogOut();
    EXPECT_EQ(
        Wait<Platform::NoValue>([&](auto done) { _backend->UpdateDisplayName("Zed", done); }).error->error,
        "NotAuthenticated");
}

// The lambda gives each run a readable suffix, such as
// ErrorsArriveUnchangedFromTheServer/InProcess. Parameters are expanded when the tests start, so
// the TEST_P below this line is included too.
INSTANTIATE_TEST_SUITE_P(Adapters, BackendServiceTest, ::testing::Values(Adapter::Http, Adapter::InProcess),
                         [](const auto& info) { return info.param == Adapter::Http ? "Http" : "InProcess"; });

TEST_P(BackendServiceTest, TheDeviceSecretKeepsTheGuestAndTwoDevicesStayApart) {
    // Each store plays one device, so a secret kept in one is unknown to the other.
    Engine::MemoryProtectedStore device, otherDevice;
    std::string secret = Platform::DeviceSecret::Get(device);
    EXPECT_EQ(secret.size(), 32u);  // 128 bits
    // The first Get creates the secret and keeps it in the store; later ones must return the same
    // secret, or the guest would lose the account.
    EXPECT_EQ(Platform::DeviceSecret::Get(device), secret);
    EXPECT_NE(Platform::DeviceSecret::Get(otherDevice), secret);
    auto login = [&](const std::string& id) {
        return Wait<Platform::BackendLogin>([&](auto done) { _backend->LogInWithDevice(id, "", done); })
            .value;
    };
    auto first = login(secret);
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_EQ(login(Platform::DeviceSecret::Get(device)).playerId, first.playerId);
    EXPECT_NE(login(Platform::DeviceSecret::Get(otherDevice)).playerId, first.playerId);
}

TEST(HttpBackendServiceTest, PasswordsGoOverPlainHttpOnlyToThisComputer) {
    using Platform::HttpBackendService;
    EXPECT_TRUE(HttpBackendService::MaySendPassword("http://127.0.0.1:48210", false));
    EXPECT_TRUE(HttpBackendService::MaySendPassword("http://localhost:48210", false));
    EXPECT_TRUE(HttpBackendService::MaySendPassword("http://[::1]:48210", false));
    EXPECT_FALSE(HttpBackendService::MaySendPassword("http://192.0.2.7:48210", false));
    // The host only begins like the loopback address. The whole host has to match, as a prefix
    // test would let the password go to another machine.
    EXPECT_FALSE(HttpBackendService::MaySendPassword("http://127.0.0.1.example.com", false));
    EXPECT_FALSE(HttpBackendService::MaySendPassword("http://example.com", false));
    // With the second argument true, the same remote host that was refused above is allowed.
    EXPECT_TRUE(HttpBackendService::MaySendPassword("http://192.0.2.7:48210", true));

    Engine::MainQueue queue;
    // The address belongs to a range reserved for documentation. InsecureConnection, not
    // NetworkError, shows that the login was stopped by the password rule and not by a failed
    // connection.
    HttpBackendService remote(queue, {"http://192.0.2.7:9", false, std::chrono::seconds(5)});
    std::optional<Platform::BackendResult<Platform::BackendLogin>> result;
    remote.LogInWithEmail("a@b.co", "secret1", [&](const auto& r) { result = r; });
    // Polls for at least two seconds if no completion comes, then lets the assertion below fail.
    for (int i = 0; i < 2000 && !result; ++i) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error->error, "InsecureConnection");
}

TEST(HttpBackendServiceTest, AnUnreachableServerIsANetworkError) {
    Engine::MainQueue queue;
    // Port 1 on this computer normally has no listener, so the connection itself fails. A device
    // login carries no password, which keeps the password rule out of this case.
    Platform::HttpBackendService nowhere(queue, {"http://127.0.0.1:1", false, std::chrono::seconds(2)});
    std::optional<Platform::BackendResult<Platform::BackendLogin>> result;
    nowhere.LogInWithDevice("adapter-device-secret-0002", "", [&](const auto& r) { result = r; });
    for (int i = 0; i < 5000 && !result; ++i) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(result);
    // A transport failure reaches the caller in the same error field as a server's refusal.
    EXPECT_EQ(result->error->error, "NetworkError");
}

}  // namespace
}  // namespace Tavrin::Testing
