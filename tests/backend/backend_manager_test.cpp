/*
 * Logs players in and out against a real server, through both adapters, and compares three views
 * of the result: the requests the recording backend saw, the state on the device and the profile
 * on the server. A log-in is a chain of requests, and the order and absence of entries in the call
 * list show which steps were needed. The helpers start an operation inside the client's world
 * scope and tick that world until its callback fires. Failures are injected by request name, and
 * chip writes can be held back to fix their order.
 */
#include "backend/backend_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/device_secret.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"
#include "backend/social_manager.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/protected_store.h"
#include "platform/rooms/offline_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "platform/social/in_process_social_sdk.h"
#include "services/players.h"
#include "services/realtime_tokens.h"
#include "services/server_services.h"
#include "services/social_network.h"
#include "tests/backend/backend_fixture.h"

namespace Tavrin::Testing {
namespace {

using Calls = std::vector<std::string>;

// The client's own social SDK, except that the name query fails, as it does when the network
// does not answer it: the player then has no name from the network.
class NamelessSocialSdk : public SocialSdk {
  public:
    // Shares ownership of the wrapped SDK, so that one lives as long as the wrapper, and keeps a
    // plain reference to the queue, which belongs to the world and has to outlive it.
    explicit NamelessSocialSdk(std::shared_ptr<SocialSdk> inner, Engine::MainQueue& queue)
        : _inner(std::move(inner)), _queue(queue) {}
    bool IsInitialized() const override { return _inner->IsInitialized(); }
    void Init(std::function<void()> done, std::function<void(bool)> hidden) override {
        _inner->Init(done, hidden);
    }
    void ActivateApp() override { _inner->ActivateApp(); }
    std::optional<SocialAccessToken> CurrentAccessToken() const override {
        return _inner->CurrentAccessToken();
    }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> completed) override {
        _inner->LogInWithReadPermissions(permissions, std::move(completed));
    }
    void API(const std::string&, std::function<void(const GraphResult&)> completed) override {
        // Posts the failure instead of calling back at once, so the caller gets it on a later turn
        // of the queue, as with a real network answer.
        _queue.Post([completed] { completed(GraphResult{"The graph is down", {}}); });
    }
    void LogOut() override { _inner->LogOut(); }
    std::string GraphEndpoint() const override { return _inner->GraphEndpoint(); }

  private:
    std::shared_ptr<SocialSdk> _inner;
    Engine::MainQueue& _queue;
};

void MakeNameless(TestClient& client) {
    auto& world = *client.world;
    // Replaces the service the managers look up, while client.socialSdk still points at the
    // wrapped SDK. Call it before the log-in that should find no name.
    world.SetService<SocialSdk>(std::make_shared<NamelessSocialSdk>(client.socialSdk, world.Queue()));
}

class BackendManagerTest : public BackendFixture {
  protected:
    // Runs a log-in to its end; returns its error.
    std::optional<BackendError> Await(
        TestClient& client, const std::function<void(BackendManager&, BackendManager::Completed)>& start) {
        // The managers and ResourceManager are reached through the current world, and a test may
        // hold several, so the helper selects its client's world for the whole call.
        Engine::World::Scope scope(*client.world);
        bool done = false;
        std::optional<BackendError> result;
        start(*client.manager, [&](const std::optional<BackendError>& error) {
            result = error;
            done = true;
        });
        // A separate flag is needed because an empty result means success and can't be told from a
        // callback that has not run yet.
        EXPECT_TRUE(RunUntil(client, [&] { return done; })) << "the log-in never completed";
        return result;
    }
    // An empty name stands for a player who typed none; a new account then ends up as "Guest".
    std::optional<BackendError> Guest(TestClient& client, const std::string& name = "") {
        return Await(client, [&](BackendManager& m, auto done) { m.LogInAsGuest(name, done); });
    }
    std::optional<BackendError> Email(TestClient& client, const std::string& email,
                                      const std::string& password) {
        return Await(client,
                     [&](BackendManager& m, auto done) { m.LogInBackendUser(email, password, done); });
    }
    std::optional<BackendError> Register(TestClient& client, const std::string& name,
                                         const std::string& email, const std::string& password) {
        return Await(client, [&](BackendManager& m, auto done) {
            m.RegisterBackendUser(name, email, password, done);
        });
    }
    // Returns the message shown to the player, or nothing on success, since these tests check the
    // wording and not the error code.
    std::optional<std::string> Social(TestClient& client) {
        Engine::World::Scope scope(*client.world);
        bool done = false;
        std::optional<std::string> message;
        client.manager->LogInWithSocial([&](const std::optional<BackendError>& error) {
            if (error)
                message = error->errorMessage;
            done = true;
        });
        EXPECT_TRUE(RunUntil(client, [&] { return done; }));
        return message;
    }
    // The optional keeps "not answered yet" apart from "answered with a failure". Having nothing
    // to log in with is also reported as an error, and so gives false.
    bool AutoLogIn(TestClient& client) {
        Engine::World::Scope scope(*client.world);
        std::optional<bool> reported;
        client.manager->TryAutoLogIn([&](const std::optional<BackendError>& error) { reported = !error; });
        EXPECT_TRUE(RunUntil(client, [&] { return reported.has_value(); }));
        return reported.value_or(false);
    }
    std::int64_t ServerCoins(const std::string& playerId) {
        // Reads the profile straight from the server's services with the player as its own viewer,
        // so no client request is added to the call list.
        auto profile = GetServer().GetServices().GetPlayers().Get({playerId, ""}, playerId);
        auto found = profile.statistics.find("Coins");
        // A missing statistic gives -1, which can't be mistaken for a stored count of 0.
        return found == profile.statistics.end() ? -1 : found->second;
    }
    Services::PlayerProfile ServerProfile(const std::string& playerId) {
        return GetServer().GetServices().GetPlayers().Get({playerId, ""}, playerId);
    }
    void SetCoins(TestClient& client, int coins) {
        Engine::World::Scope scope(*client.world);
        ResourceManager::SetCoins(coins);
    }
    int DeviceCoins(TestClient& client) {
        Engine::World::Scope scope(*client.world);
        return ResourceManager::Coins();
    }
    // The tests see 1 after a guest log-in, 2 after a social one, 3 after an e-mail log-in or
    // registration, and 0 once the method is forgotten. -1 means that the key was never written.
    int LastMethod(TestClient& client) { return client.world->Prefs().GetInt("LastLogInMethod", -1); }
};

TEST_P(BackendManagerTest, NewGuestRunsTheWholeChainInOrder) {
    auto& client = NewClient();
    // Stored before the log-in, so the chain has a push token to send; that is where the
    // "user-data" entry comes from. Guests without one skip that request.
    client.world->Prefs().SetString("Token", "push-token-1");
    auto roomService = std::make_shared<Rooms::OfflineRooms>(*client.world);
    client.world->SetService<Rooms::RoomService>(roomService);
    int loggedIn = 0;
    bool loggedInBeforeCompletion = false;
    // Declared outside the block that subscribes, so the subscription is still held when the
    // log-in runs.
    std::optional<Engine::Subscription> subscription;
    {
        Engine::World::Scope scope(*client.world);
        subscription = BackendManager::LoggedIn().Subscribe([&] { ++loggedIn; });
    }
    auto error = Await(client, [&](BackendManager& m, auto done) {
        m.LogInAsGuest("Ann", [&, done](const auto& e) {
            // Records at the moment of completion whether the event had already fired exactly
            // once. Code waiting for the callback can thus rely on the listeners having run.
            loggedInBeforeCompletion = loggedIn == 1;
            done(e);
        });
    });
    ASSERT_FALSE(error) << error->errorMessage;
    // The push token write is not waited for; a new account gets the device's chips; the name came
    // with the device log-in, so only the avatar is filled in.
    EXPECT_EQ(client.backend->calls,
              (Calls{"device", "realtime", "user-data", "player", "statistics", "avatar-url", "title-data"}));
    EXPECT_TRUE(client.manager->IsLogIn());
    EXPECT_EQ(loggedIn, 1);
    EXPECT_TRUE(loggedInBeforeCompletion);
    EXPECT_EQ(client.manager->PlayerName(), "Ann");
    EXPECT_EQ(client.manager->MLoginMethod(), LoginMethod::Guest);
    EXPECT_EQ(LastMethod(client), 1);
    const std::string id = client.manager->PlayerId();
    ASSERT_FALSE(id.empty());
    // The count a fresh device starts with, copied to the new account by the "statistics" request.
    EXPECT_EQ(ServerCoins(id), 100000);
    auto profile = ServerProfile(id);
    EXPECT_TRUE(profile.avatarUrl.starts_with("local/")) << profile.avatarUrl;
    EXPECT_EQ(profile.avatarUrl, client.world->Prefs().GetString("AvatarUrl"));
    EXPECT_EQ(profile.userData->at("token"), "push-token-1");
    auto* rooms = client.world->Find<RoomNetworkSettings>();
    ASSERT_TRUE(rooms && rooms->AuthValues());
    EXPECT_EQ(rooms->LocalPlayerName(), id);
    // The player's id, not the display name, identifies the player to the room service, so two
    // guests called Ann stay apart.
    EXPECT_EQ(roomService->LocalPlayerName(), id);
    EXPECT_EQ(rooms->AuthValues()->AuthType, 0);
    EXPECT_EQ(rooms->AuthValues()->UserId, id);
    EXPECT_EQ(rooms->AuthValues()->Parameters.at("username"), id);
    // Has the server check the token handed to the rooms: it must belong to this player, not just
    // be present.
    EXPECT_EQ(
        GetServer().GetServices().GetRealtimeTokens().Verify(rooms->AuthValues()->Parameters.at("token")),
        id);
    EXPECT_FALSE(client.world->Prefs().GetString("TitleData_RoomInfos").empty());
    EXPECT_FALSE(client.manager->FakeUsers().empty());
    EXPECT_EQ(client.manager->DebugMessage(), "LoadPlayerProfile Loaded");
    EXPECT_TRUE(client.world->GetLog().Contains("Avatar Url:"));
}

// The secret stored on the device is what identifies a guest. Logging out leaves it in place, so
// the next guest log-in returns to the same account, while another device creates its own secret
// and gets another account.
TEST_P(BackendManagerTest, TheDeviceSecretKeepsTheGuestAndIsNotShared) {
    auto& first = NewClient();
    ASSERT_FALSE(Guest(first, "Ann"));
    const std::string secret = *first.world->Protected().Get(DeviceSecret::KEY);
    EXPECT_EQ(secret.size(), 32u);
    const std::string id = first.manager->PlayerId();
    {
        Engine::World::Scope scope(*first.world);
        first.manager->LogOut();
    }
    first.backend->calls.clear();
    ASSERT_FALSE(Guest(first, "Bob"));
    EXPECT_EQ(first.manager->PlayerId(), id);
    EXPECT_EQ(first.manager->PlayerName(), "Ann");  // an existing guest ignores the typed name
    // The account already has its chips and avatar, so the chain is shorter than the first one: no
    // "statistics" and no "avatar-url".
    EXPECT_EQ(first.backend->calls, (Calls{"device", "realtime", "player", "title-data"}));

    auto& second = NewClient();
    ASSERT_FALSE(Guest(second));
    EXPECT_NE(second.manager->PlayerId(), id);
    EXPECT_NE(*second.world->Protected().Get(DeviceSecret::KEY), secret);
    EXPECT_EQ(second.manager->PlayerName(), "Guest");
}

// Follows one chip count both ways: 7000 goes from the device to the new account, 2500 is written
// later, and a second device starting at 100000 takes over 2500 when it logs in.
TEST_P(BackendManagerTest, RegistrationGivesTheDeviceChipsAndALaterLogInRestoresTheAccount) {
    auto& first = NewClient();
    SetCoins(first, 7000);
    ASSERT_FALSE(Register(first, "Cat", "cat@example.com", "secret-1"));
    EXPECT_EQ(first.backend->calls,
              (Calls{"register", "realtime", "player", "statistics", "avatar-url", "title-data"}));
    EXPECT_EQ(LastMethod(first), 3);
    EXPECT_EQ(first.world->Prefs().GetString("LastEmail"), "cat@example.com");
    EXPECT_EQ(ServerCoins(first.manager->PlayerId()), 7000);
    SetCoins(first, 2500);
    // The write runs in the background after SetCoins returns, so the test waits for the server's
    // value before the second device reads it.
    ASSERT_TRUE(RunUntil(first, [&] { return ServerCoins(first.manager->PlayerId()) == 2500; }));

    auto& second = NewClient();
    EXPECT_EQ(DeviceCoins(second), 100000);
    ASSERT_FALSE(Email(second, "cat@example.com", "secret-1"));
    EXPECT_EQ(second.backend->calls, (Calls{"email", "realtime", "player", "title-data"}));
    EXPECT_EQ(second.manager->PlayerId(), first.manager->PlayerId());
    EXPECT_EQ(DeviceCoins(second), 2500);
    EXPECT_EQ(second.manager->GetPlayerStats().Coins(), 2500);
}

// A count of 0 from the server is not copied to a device that logs in: the second one keeps its
// 100000. A positive count does replace the device's own, as the registration test shows with
// 2500.
TEST_P(BackendManagerTest, ABackendChipCountOfZeroNeverEmptiesTheDevice) {
    auto& first = NewClient();
    SetCoins(first, 0);
    ASSERT_FALSE(Register(first, "Zed", "zed@example.com", "secret-1"));
    // 0 equals the new account's 0: no statistics request.
    EXPECT_EQ(first.backend->calls, (Calls{"register", "realtime", "player", "avatar-url", "title-data"}));

    auto& second = NewClient();
    ASSERT_FALSE(Email(second, "zed@example.com", "secret-1"));
    EXPECT_EQ(DeviceCoins(second), 100000);
}

TEST_P(BackendManagerTest, WrongPasswordFailsAndForgetsTheMethodButKeepsTheTypedCredentials) {
    auto& setup = NewClient();
    ASSERT_FALSE(Register(setup, "Dee", "dee@example.com", "secret-1"));

    auto& client = NewClient();
    // Gives the failure something to forget: the remembered method must go from 1 to 0.
    client.world->Prefs().SetInt("LastLogInMethod", 1);
    auto error = Email(client, "dee@example.com", "wrong-password");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error, "InvalidEmailOrPassword");
    auto unknown = Email(client, "nobody@example.com", "wrong-password");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->errorMessage, error->errorMessage);  // an unknown e-mail reads the same
    EXPECT_FALSE(client.manager->IsLogIn());
    EXPECT_EQ(LastMethod(client), 0);
    // The last attempt wins, even though it failed, so the form can offer what was typed. The
    // password goes to the protected store and must not appear in the plain preferences.
    EXPECT_EQ(client.world->Prefs().GetString("LastEmail"), "nobody@example.com");
    EXPECT_EQ(client.world->Protected().Get("LastPassword"), "wrong-password");
    EXPECT_FALSE(client.world->Prefs().HasKey("LastPassword"));
    client.backend->calls.clear();
    EXPECT_FALSE(AutoLogIn(client));
    // With the method at 0 the automatic log-in ends on the device, without asking the server
    // about the rejected credentials.
    EXPECT_TRUE(client.backend->calls.empty());
}

// Unlike a failed log-in, a failed registration must leave the remembered method, e-mail and
// password alone. The log-out and automatic log-in at the end prove that the kept set still opens
// the same account.
TEST_P(BackendManagerTest, AFailedRegistrationKeepsTheCredentialsThatWorked) {
    auto& owner = NewClient();
    ASSERT_FALSE(Register(owner, "Eve", "taken@example.com", "secret-1"));

    auto& client = NewClient();
    ASSERT_FALSE(Register(client, "Fay", "fay@example.com", "secret-2"));
    auto error = Register(client, "Fay", "taken@example.com", "other-password");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error, "EmailAddressNotAvailable");
    EXPECT_EQ(LastMethod(client), 3);
    EXPECT_EQ(client.world->Prefs().GetString("LastEmail"), "fay@example.com");
    EXPECT_EQ(client.world->Protected().Get("LastPassword"), "secret-2");
    const std::string id = client.manager->PlayerId();
    {
        Engine::World::Scope scope(*client.world);
        client.manager->LogOut();
    }
    EXPECT_TRUE(AutoLogIn(client));
    EXPECT_EQ(client.manager->PlayerId(), id);
}

TEST_P(BackendManagerTest, TryAutoLogInFollowsTheRememberedMethod) {
    auto& owner = NewClient();
    ASSERT_FALSE(Register(owner, "Gil", "gil@example.com", "secret-1"));
    struct Case {
        int method;
        bool plainPassword;
        bool expected;
        Calls firstCalls;
    };
    // The columns are the remembered method, whether the password lies in the plain store, the
    // expected result and the first request. Methods 0 and 7 lead to no request at all; 1 starts
    // with "device" and 3 with "email".
    const Case cases[] = {
        {0, false, false, {}},       {7, false, false, {}},      {1, false, true, {"device"}},
        {3, false, true, {"email"}}, {3, true, true, {"email"}},  // a password left in the plain store still
                                                                  // works, then moves
    };
    for (const auto& c : cases) {
        auto& client = NewClient();
        // The e-mail and password are set for every case, so the remembered method alone decides
        // whether they are used.
        client.world->Prefs().SetInt("LastLogInMethod", c.method);
        client.world->Prefs().SetString("LastEmail", "gil@example.com");
        if (c.plainPassword)
            client.world->Prefs().SetString("LastPassword", "secret-1");
        else
            client.world->Protected().Set("LastPassword", "secret-1");
        EXPECT_EQ(AutoLogIn(client), c.expected) << "method " << c.method;
        // Takes the first request, or none: with an empty call list the minimum is 0 and the range
        // is empty, so it is never read past its end.
        Calls first(client.backend->calls.begin(),
                    client.backend->calls.begin() + std::min<std::size_t>(1, client.backend->calls.size()));
        EXPECT_EQ(first, c.firstCalls) << "method " << c.method;
        // One successful log-in moves the password: it leaves the plain store and is then found in
        // the protected one.
        if (c.plainPassword) {
            EXPECT_FALSE(client.world->Prefs().HasKey("LastPassword"));
            EXPECT_EQ(client.world->Protected().Get("LastPassword"), "secret-1");
        }
        if (c.expected) {
            client.backend->calls.clear();
            // Expects false because a player is already logged in, and the empty call list shows
            // that the running session wasn't disturbed by a second log-in.
            EXPECT_FALSE(AutoLogIn(client)) << "already logged in";
            EXPECT_TRUE(client.backend->calls.empty());
        }
    }
}

// Errors fall into two groups. Those that say the server could not answer keep method 3, so a
// later start can try again; those that reject the credentials set it to 0, since repeating them
// would fail the same way.
TEST_P(BackendManagerTest, AnOutageDoesNotForgetTheRememberedLogIn) {
    auto& owner = NewClient();
    ASSERT_FALSE(Register(owner, "Oda", "oda@example.com", "secret-1"));
    struct Case {
        const char* error;
        bool kept;
    };
    const Case cases[] = {
        {"ConnectionError", true},     {"HttpError", true},       {"InternalError", true},
        {"ServiceUnavailable", true},  {"TooManyRequests", true}, {"InvalidEmailOrPassword", false},
        {"InvalidSocialToken", false},
    };
    for (const auto& c : cases) {
        auto& client = NewClient();
        client.world->Prefs().SetInt("LastLogInMethod", 3);
        client.world->Prefs().SetString("LastEmail", "oda@example.com");
        client.world->Protected().Set("LastPassword", "secret-1");
        client.backend->injected = {c.error, "Injected failure"};
        // The entry is not removed before the second attempt, which is still expected to succeed
        // when the method was kept: an injected failure is used up by one request.
        client.backend->failing.insert("email");
        EXPECT_FALSE(AutoLogIn(client)) << c.error;
        EXPECT_EQ(LastMethod(client), c.kept ? 3 : 0) << c.error;
        // The next start, with the server answering again.
        EXPECT_EQ(AutoLogIn(client), c.kept) << c.error;
    }
}

// Fails one link of the chain at a time and checks that the error arrives unchanged, that the
// player isn't logged in and that no later request is sent.
TEST_P(BackendManagerTest, FailuresOfTheChainReachTheCaller) {
    struct Case {
        const char* failing;
        int methodAfter;  // the remembered method was 3 before
    };
    // The value left behind shows where the chain records the method. Failing "device" clears it
    // to 0, failing "realtime" leaves the old 3, and from "player" on it is already 1, the guest
    // method.
    const Case cases[] = {{"device", 0}, {"realtime", 3}, {"player", 1}, {"avatar-url", 1}};
    for (const auto& c : cases) {
        auto& client = NewClient();
        client.world->Prefs().SetInt("LastLogInMethod", 3);
        client.backend->failing.insert(c.failing);
        auto error = Guest(client, "Hal");
        ASSERT_TRUE(error) << c.failing;
        EXPECT_EQ(error->error, "Injected") << c.failing;
        EXPECT_FALSE(client.manager->IsLogIn()) << c.failing;
        EXPECT_EQ(LastMethod(client), c.methodAfter) << c.failing;
        // The failed request has to be the last one, so the chain stopped there.
        EXPECT_EQ(client.backend->calls.back(), c.failing);
    }
    // A title-data failure does not stop the log-in.
    auto& client = NewClient();
    client.backend->failing.insert("title-data");
    EXPECT_FALSE(Guest(client, "Ivy"));
    EXPECT_TRUE(client.manager->IsLogIn());
    EXPECT_TRUE(client.world->GetLog().Contains("Error Load Title Data"));
}

// The social log-in itself brings no name, so a new player needs a "display-name" request that
// guests and registered players don't; the avatar is the network's picture address in place of a
// local one.
TEST_P(BackendManagerTest, SocialLogInNamesTheNewPlayerAndUsesTheNetworksPicture) {
    GetServer().GetServices().GetSocialNetwork().AddUser("Jan", "Kos", "jan@social.example", "social-pw");
    auto& client = NewClient();
    client.socialCredentials = {{"jan@social.example", "social-pw"}};
    auto error = Social(client);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(client.backend->calls, (Calls{"social", "realtime", "player", "statistics", "display-name",
                                            "avatar-url", "title-data"}));
    EXPECT_EQ(client.manager->PlayerName(), "Jan Kos");
    EXPECT_EQ(LastMethod(client), 2);
    auto token = client.social->AccessToken();
    ASSERT_TRUE(token);
    // The address is built from the network's user id in the token, not from the game's player id.
    EXPECT_EQ(client.manager->AvatarUrl(),
              ServerUrl() + "/social/graph/" + token->UserId + "/picture?type=normal");
    EXPECT_EQ(ServerProfile(client.manager->PlayerId()).avatarUrl, client.manager->AvatarUrl());

    // Automatic log-in uses the token the network still holds: no sign-in again.
    {
        Engine::World::Scope scope(*client.world);
        client.manager->LogOut();
    }
    // With no credentials the prompt would cancel, so a successful log-in here can't have asked
    // for a sign-in.
    client.socialCredentials.reset();
    EXPECT_TRUE(AutoLogIn(client));
}

TEST_P(BackendManagerTest, ASocialProfileWithoutANameGetsGuestOnce) {
    GetServer().GetServices().GetSocialNetwork().AddUser("Una", "Vo", "nameless@social.example", "social-pw");
    auto& client = NewClient();
    MakeNameless(client);
    client.socialCredentials = {{"nameless@social.example", "social-pw"}};
    ASSERT_FALSE(Social(client));
    // The failed name query does not fail the log-in; the player gets the fallback name.
    EXPECT_EQ(client.manager->PlayerName(), "Guest");

    GetServer().GetServices().GetSocialNetwork().AddUser("Una", "Vo", "nameless2@social.example",
                                                         "social-pw");
    auto& failing = NewClient();
    MakeNameless(failing);
    failing.socialCredentials = {{"nameless2@social.example", "social-pw"}};
    // Here saving the fallback name fails as well. The error has to end the log-in, and the count
    // of one request shows that the fallback isn't tried again in a loop.
    failing.backend->failing.insert("display-name");
    auto error = Social(failing);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "Injected failure");
    EXPECT_EQ(std::count(failing.backend->calls.begin(), failing.backend->calls.end(), "display-name"), 1);
}

TEST_P(BackendManagerTest, SocialLogInWithoutATokenReportsAReadableError) {
    GetServer().GetServices().GetSocialNetwork().AddUser("Kim", "Lee", "kim@social.example", "social-pw");
    // Without credentials the prompt answers with none, as when the player closes the sign-in
    // panel. No token means no request to the backend.
    auto& cancelled = NewClient();
    EXPECT_EQ(Social(cancelled), "Some thing went wrong!");
    EXPECT_TRUE(cancelled.backend->calls.empty());

    auto& wrong = NewClient();
    wrong.socialCredentials = {{"kim@social.example", "not-it"}};
    auto message = Social(wrong);
    ASSERT_TRUE(message);
    // A refused sign-in carries its own message, so the player can tell it from a cancelled one.
    EXPECT_NE(*message, "Some thing went wrong!");

    // A network that never starts is tried again once, then given up on.
    auto& down = NewClient(std::nullopt, false);
    down.socialCredentials = {{"kim@social.example", "social-pw"}};
    EXPECT_EQ(Social(down), "The social network could not be started. Please try again later.");
    // The call count can be read from the in-process SDK alone; with the HTTP adapter the cast
    // gives null and this check is skipped.
    if (auto* sdk = dynamic_cast<InProcessSocialSdk*>(down.world->GetService<SocialSdk>())) {
        EXPECT_EQ(sdk->InitCalls(), 1);
    }
    EXPECT_EQ(down.manager->DebugMessage(), "LogInWithSocial Failed");
}

TEST_P(BackendManagerTest, ConnectToSocialLinksTheGuestAndKeepsANameWhenTheNetworkHasNone) {
    auto& network = GetServer().GetServices().GetSocialNetwork();
    network.AddUser("Lou", "Moe", "lou@social.example", "social-pw");
    network.AddUser("Wes", "Xu", "blank@social.example", "social-pw");
    struct Case {
        const char* email;
        const char* expectedName;
    };
    // Both cases start as the guest Nia. A network that knows a name replaces it with "Lou Moe";
    // one whose name query fails leaves "Nia", on the device and on the server.
    for (const Case& c : {Case{"lou@social.example", "Lou Moe"}, Case{"blank@social.example", "Nia"}}) {
        auto& client = NewClient();
        // Goes in before the guest logs in, so the wrapper is the service in use by the time of
        // the link.
        if (std::string(c.email).starts_with("blank"))
            MakeNameless(client);
        ASSERT_FALSE(Guest(client, "Nia"));
        const std::string id = client.manager->PlayerId();
        client.socialCredentials = {{c.email, "social-pw"}};
        std::optional<bool> linked;
        {
            Engine::World::Scope scope(*client.world);
            client.manager->ConnectToSocial(
                [&](const std::optional<BackendError>& error) { linked = !error; });
        }
        ASSERT_TRUE(RunUntil(client, [&] { return linked.has_value(); }));
        EXPECT_TRUE(*linked) << c.email;
        // Linking adds the social account to the guest's own: the id stays the same while the
        // remembered method changes to 2.
        EXPECT_EQ(client.manager->PlayerId(), id) << c.email;
        EXPECT_EQ(client.manager->PlayerName(), c.expectedName);
        EXPECT_EQ(ServerProfile(id).displayName, c.expectedName);
        EXPECT_EQ(LastMethod(client), 2);
    }
}

TEST_P(BackendManagerTest, LogOutForgetsThePlayer) {
    auto& client = NewClient();
    ASSERT_FALSE(Guest(client, "Oli"));
    int loggedOut = 0;
    Engine::World::Scope scope(*client.world);
    // The scope above is still active here, because LoggedOut() is static and gives the event of
    // the current world.
    auto subscription = BackendManager::LoggedOut().Subscribe([&] { ++loggedOut; });
    client.manager->LogOut();
    EXPECT_EQ(loggedOut, 1);
    EXPECT_FALSE(client.manager->IsLogIn());
    EXPECT_TRUE(client.manager->PlayerId().empty());
    EXPECT_TRUE(client.manager->PlayerName().empty());
    EXPECT_TRUE(client.manager->AvatarUrl().empty());
    EXPECT_EQ(client.world->Prefs().GetString("AvatarUrl", "x"), "");
    EXPECT_FALSE(client.world->Find<RoomNetworkSettings>()->AuthValues());
    // Leaves the list with requests made after the log-out. It must end up as "friends" alone, so
    // the chip change sent nothing.
    client.backend->calls.clear();
    SetCoins(client, 5);  // logged out: nothing is sent
    std::optional<BackendError> friendsError;
    bool done = false;
    client.manager->GetFriends([&](const auto&, const auto& error) {
        friendsError = error;
        done = true;
    });
    ASSERT_TRUE(RunUntil(client, [&] { return done; }));
    ASSERT_TRUE(friendsError);
    // The friends request still goes out and its error comes back through the callback, so a
    // caller is answered even when nobody is logged in.
    EXPECT_EQ(friendsError->error, "NotAuthenticated");
    EXPECT_EQ(client.backend->calls, (Calls{"friends"}));
}

TEST_P(BackendManagerTest, LeaderboardAndFriendsRead) {
    auto& network = GetServer().GetServices().GetSocialNetwork();
    // The friendship is made inside the social network before either player has an account in the
    // game; the friends read has to map it to player ids.
    auto a = network.AddUser("Pia", "Q", "pia@social.example", "social-pw");
    auto b = network.AddUser("Ray", "S", "ray@social.example", "social-pw");
    network.AddFriend(a.id, b.id);
    std::vector<TestClient*> players;
    const std::pair<const char*, int> seats[] = {{"pia@social.example", 300}, {"ray@social.example", 900}};
    for (const auto& [email, coins] : seats) {
        auto& client = NewClient();
        // Set before the first log-in, so each new account takes over this count and the board
        // gets two different values.
        SetCoins(client, coins);
        client.socialCredentials = {{email, "social-pw"}};
        ASSERT_FALSE(Social(client));
        players.push_back(&client);
    }
    auto& viewer = *players[0];
    Engine::World::Scope scope(*viewer.world);
    std::vector<Game::User> board;
    bool done = false;
    viewer.manager->GetLeadersBoard("Coins", [&](const auto& users, const auto& error) {
        EXPECT_FALSE(error);
        board = users;
        done = true;
    });
    ASSERT_TRUE(RunUntil(viewer, [&] { return done; }));
    // The board is ordered from the highest count down: Ray with 900 comes before Pia with 300,
    // although Pia logged in first.
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].Name(), "Ray S");
    EXPECT_EQ(board[0].Stats()->Coins(), 900);
    EXPECT_EQ(board[0].Id(), players[1]->manager->PlayerId());
    EXPECT_EQ(board[1].Stats()->Coins(), 300);
    EXPECT_EQ(board[1].Status(), Game::UserStatus::Offline);

    std::vector<Game::User> friends;
    done = false;
    viewer.manager->GetFriends([&](const auto& users, const auto& error) {
        EXPECT_FALSE(error);
        friends = users;
        done = true;
    });
    ASSERT_TRUE(RunUntil(viewer, [&] { return done; }));
    // The viewer is not among the friends, while the board above does include the viewer.
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].Id(), players[1]->manager->PlayerId());
    EXPECT_EQ(friends[0].Name(), "Ray S");
}

// One write is in flight at a time. Changes made meanwhile replace each other, so the newest value
// alone waits, and each write carries a rising sequence number by which the server can reject a
// late one.
TEST_P(BackendManagerTest, ChipWritesAreCoalescedAndNeverOvertakeEachOther) {
    auto& client = NewClient();
    ASSERT_FALSE(Guest(client, "Sam"));
    const std::string id = client.manager->PlayerId();
    auto& backend = *client.backend;
    // The log-in has already sent the starting count; without clearing, that write would be part
    // of the lists below.
    backend.sentCoins.clear();
    backend.sequences.clear();

    SetCoins(client, 100000);  // what the backend already holds: nothing is sent
    EXPECT_TRUE(backend.sentCoins.empty());

    // Holds the answer to the first write back, so the timing of the next two changes is fixed:
    // both arrive while 1 is still in flight.
    backend.holdStatistics = true;
    for (int coins : {1, 2, 3})
        SetCoins(client, coins);
    EXPECT_EQ(backend.sentCoins, (std::vector<std::int64_t>{1}));  // one write in flight
    backend.ReleaseOne();
    // The answer to 1 lets the next write go, and it takes the newest value, 3. It is held in its
    // turn, which makes Held() 1 again.
    ASSERT_TRUE(RunUntil(client, [&] { return backend.Held() == 1; }));
    EXPECT_EQ(backend.sentCoins, (std::vector<std::int64_t>{1, 3}));  // 2 was coalesced away
    // Holding ends before the release, so later writes are answered without help.
    backend.holdStatistics = false;
    backend.ReleaseOne();
    ASSERT_TRUE(RunUntil(client, [&] { return !client.manager->Coins().InFlight(); }));
    EXPECT_EQ(ServerCoins(id), 3);
    EXPECT_EQ(client.manager->GetPlayerStats().Coins(), 3);
    ASSERT_EQ(backend.sequences.size(), 2u);
    EXPECT_LT(backend.sequences[0], backend.sequences[1]);

    // A write older than one the server applied in this session is ignored.
    std::optional<bool> applied;
    // Bypasses the manager and sends 999 with the sequence number of the first write, after the
    // server has applied the second. The request succeeds without an error but reports false, and
    // the count stays 3.
    backend.Inner().UpdateStatistics({{"Coins", 999}}, backend.sequences[0],
                                     [&](const auto& error, bool result) {
                                         EXPECT_FALSE(error);
                                         applied = result;
                                     });
    ASSERT_TRUE(RunUntil(client, [&] { return applied.has_value(); }));
    EXPECT_FALSE(*applied);
    EXPECT_EQ(ServerCoins(id), 3);

    // A failed write is carried by the next change.
    backend.failing.insert("statistics");
    SetCoins(client, 10);
    Settle(client);
    EXPECT_EQ(ServerCoins(id), 3);
    // The acknowledged count stays at the last value the server accepted, so 10 is still known to
    // be unsent. Nothing is retried by itself; the change to 11 brings the server up to date.
    EXPECT_EQ(client.manager->Coins().Acknowledged(), 3);
    SetCoins(client, 11);
    ASSERT_TRUE(RunUntil(client, [&] { return ServerCoins(id) == 11; }));

    // A new session starts its sequence again and the server accepts it.
    {
        Engine::World::Scope scope(*client.world);
        client.manager->LogOut();
    }
    ASSERT_FALSE(Guest(client));
    // Cleared after the log-in, so the list holds this session's chip writes alone. The first one
    // must carry 1 and be accepted, although the previous session had reached higher numbers.
    backend.sequences.clear();
    SetCoins(client, 12);
    ASSERT_TRUE(RunUntil(client, [&] { return ServerCoins(id) == 12; }));
    EXPECT_EQ(backend.sequences, (std::vector<std::int64_t>{1}));
}

TEST_P(BackendManagerTest, AvatarChangesWhileLoggedInReachTheServer) {
    auto& client = NewClient();
    ASSERT_FALSE(Guest(client, "Tia"));
    const std::string id = client.manager->PlayerId();
    {
        Engine::World::Scope scope(*client.world);
        ResourceManager::SetAvatarUrl("local/5");
    }
    // Waits on the manager's value, which changes once the server has accepted the avatar, so the
    // profile can be read directly afterwards.
    ASSERT_TRUE(RunUntil(client, [&] { return client.manager->AvatarUrl() == "local/5"; }));
    EXPECT_EQ(ServerProfile(id).avatarUrl, "local/5");
    // One request from the log-in, which filled in the first avatar, and one from this change.
    EXPECT_EQ(std::count(client.backend->calls.begin(), client.backend->calls.end(), "avatar-url"), 2);

    // The server refuses addresses other clients must not fetch; the device keeps its own.
    std::optional<BackendError> refused;
    bool done = false;
    {
        Engine::World::Scope scope(*client.world);
        client.manager->UpdatePlayerAvatar("file:///etc/passwd", [&](const auto& error) {
            refused = error;
            done = true;
        });
    }
    ASSERT_TRUE(RunUntil(client, [&] { return done; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, "InvalidAvatarUrl");
    // The refusal reaches the caller and the accepted avatar stays in place.
    EXPECT_EQ(client.manager->AvatarUrl(), "local/5");
}

// Stops the manager at a fixed point, with the second request sent and its answer still to come.
// The callback must then never run and no third request may follow, whether the object was
// switched off or destroyed.
TEST_P(BackendManagerTest, ALogInWhoseManagerGoesMidwayEndsUnansweredAndSendsNothingMore) {
    struct Case {
        const char* name;
        bool destroy;  // else the manager's object is deactivated, then activated again
    };
    for (const Case& c : {Case{"deactivated", false}, Case{"destroyed", true}}) {
        auto& client = NewClient();
        Engine::World::Scope scope(*client.world);
        bool answered = false;
        client.manager->LogInAsGuest("Uma", [&](const auto&) { answered = true; });
        // Requests are recorded when they are sent, so two entries mean that the token request is
        // under way.
        ASSERT_TRUE(RunUntil(client, [&] { return client.backend->calls.size() == 2; })) << c.name;
        ASSERT_EQ(client.backend->calls.back(), "realtime") << c.name;
        Engine::GameObject& object = client.manager->GetGameObject();
        if (c.destroy)
            client.world->Destroy(&object);
        else
            object.SetActive(false);
        // The token's answer arrives meanwhile and is dropped.
        for (int i = 0; i < 20; ++i) {
            Settle(client);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(answered) << c.name;
        EXPECT_EQ(client.backend->calls, (Calls{"device", "realtime"})) << c.name;
        // The manager no longer exists in this case, so the checks below would use a dangling
        // pointer.
        if (c.destroy)
            continue;
        // Activation doesn't resume the abandoned log-in; a new one has to be started and runs to
        // its end.
        object.SetActive(true);
        EXPECT_FALSE(client.manager->IsLogIn());
        EXPECT_FALSE(Guest(client, "Uma")) << "the manager works again once active";
        EXPECT_TRUE(client.manager->IsLogIn());
    }
}

// Runs each test once per adapter, with AdapterName giving the suffix, so a failure in one run
// alone points at that adapter and not at the shared services.
INSTANTIATE_TEST_SUITE_P(Adapters, BackendManagerTest, ::testing::Values(Adapter::InProcess, Adapter::Http),
                         AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
