/*
 * Guests are logged in on clients of their own, made friends directly in the server's services,
 * and then given a messenger and an invitation manager. The order is NewPlayer, MakeFriends,
 * Start; Start also restarts the log-in, which is what sets the messenger going. All players live
 * in _players, and RunAll ticks each of their worlds so that messages can pass between them. Its
 * limit is real time, not game time.
 */
#include "tests/social/social_fixture.h"

#include <chrono>
#include <thread>

#include "backend/backend_manager.h"
#include "platform/chat/in_process_chat_client.h"
#include "platform/chat/network_chat_client.h"
#include "services/friend_codes.h"
#include "services/friends.h"
#include "services/server_services.h"
#include "social/invitation_manager.h"
#include "social/messenger_manager.h"

namespace Tavrin::Testing {

void SocialFixture::SetUp() {
    BackendFixture::SetUp();
    auto& services = GetServer().GetServices();
    Services::ChatConfig config;
    config.nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    _hub = std::make_shared<Chat::InProcessChatHub>(
        services.GetRealtimeTokens(),
        [&friends = services.GetFriends()](const std::string& player) {
            std::vector<std::string> ids;
            for (const auto& item : friends.List(Services::Session{player, ""}))
                ids.push_back(item.playerId);
            return ids;
        },
        config);
}

void SocialFixture::TearDown() {
    // The players go first: they hold chat clients that use the hub, and plain pointers to clients
    // they don't own.
    _players.clear();
    BackendFixture::TearDown();
    _hub.reset();
}

SocialPlayer& SocialFixture::NewPlayer(const std::string& name, bool withChat) {
    auto player = std::make_unique<SocialPlayer>();
    player->client = &NewClient();
    Engine::World& world = *player->client->world;
    // The chat service is in place before the log-in below. Without chat the pointer stays null,
    // and Start then skips the wait for a connection.
    if (withChat) {
        if (GetParam() == Adapter::Http) {
            player->chat = std::make_shared<Chat::NetworkChatClient>(ServerUrl());
        } else {
            auto chat = std::make_shared<Chat::InProcessChatClient>(_hub);
            // A plain pointer to the same object, kept because the shared one has the base type;
            // player->chat owns it.
            player->inProcessChat = chat.get();
            player->chat = chat;
        }
        world.SetService<Chat::ChatClient>(player->chat);
    }
    bool done = false;
    player->client->manager->LogInAsGuest(name, [&](const std::optional<BackendError>& error) {
        EXPECT_FALSE(error) << name;
        done = true;
    });
    // The callback writes to a local variable, so the method has to wait here until it has run.
    // Only this client is ticked, as the player is not in _players yet.
    EXPECT_TRUE(RunUntil(*player->client, [&] { return done; })) << name;
    player->id = player->client->manager->PlayerId();
    // Held by pointer, so the returned reference stays valid as more players are added and ends
    // with TearDown.
    _players.push_back(std::move(player));
    return *_players.back();
}

void SocialFixture::MakeFriends(SocialPlayer& a, SocialPlayer& b) {
    auto& codes = GetServer().GetServices().GetFriendCodes();
    // One side asks with the other's code, and the other accepts by the asker's id; the friendship
    // needs both steps. No client takes part, so no ticks are needed.
    codes.Request(Services::Session{a.id, ""}, codes.CodeOf(b.id));
    codes.Answer(Services::Session{b.id, ""}, a.id, true);
}

void SocialFixture::Start(SocialPlayer& player) {
    Engine::World& world = *player.client->world;
    Engine::World::Scope scope(world);
    player.messenger = world.CreateObject("MessengerManager")->AddComponent<MessengerManager>();
    player.invitations = world.CreateObject("InvitationManager")->AddComponent<InvitationManager>();
    player.invitations->SetInvitationReceiver(&player.receiver);
    // Subscribed before the new log-in, so messages that arrive as soon as the chat connects are
    // recorded too.
    player.gotMessage = MessengerManager::GotMessage(world).Subscribe(
        [&player](const std::string& sender, const std::string& text) {
            player.messages.emplace_back(sender, text);
        });
    // The messenger starts at a log-in; the one that made the player is over.
    player.client->manager->LogOut();
    bool done = false;
    player.client->manager->LogInAsGuest("", [&](const std::optional<BackendError>&) { done = true; });
    EXPECT_TRUE(RunAll([&] { return done && player.messenger->Initialized(); }));
    if (player.chat) {
        EXPECT_TRUE(RunAll([&] { return player.chat->IsConnected(); }));
    }
    SettleAll();
}

// Tests the condition before ticking and sleeps briefly after each round, which gives network
// threads time to deliver.
bool SocialFixture::RunAll(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        for (auto& player : _players) {
            Engine::World::Scope scope(*player->client->world);
            player->client->world->Tick(1.0 / 60);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void SocialFixture::SettleAll(int frames) {
    int left = frames;
    // The count is tested, then lowered: with 2 the tests see 2, 1 and 0, so exactly two ticks
    // run.
    RunAll([&] { return left-- <= 0; });
}

// Offline also stands for a player who is not on the watcher's list. The watcher must have been
// through Start, which sets its messenger.
Game::UserStatus SocialFixture::StatusSeenBy(SocialPlayer& watcher, const SocialPlayer& friendPlayer) {
    const Game::User* user = watcher.messenger->GetUserById(friendPlayer.id);
    return user ? user->Status() : Game::UserStatus::Offline;
}

void BobWithTwoFriendsFixture::SetUp() {
    SocialFixture::SetUp();
    ann = &NewPlayer("Ann");
    bob = &NewPlayer("Bob");
    cid = &NewPlayer("Cid");
    // Both friendships exist before the first Start, so each messenger finds them when it loads.
    MakeFriends(*ann, *bob);
    MakeFriends(*cid, *bob);
    Start(*ann);
    Start(*bob);
    Start(*cid);
}

}  // namespace Tavrin::Testing
