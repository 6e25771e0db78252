// The game's clients against a real tavrin-server behind a TLS-terminating proxy, as a server is
// exposed beyond its machine: the HTTP API over https, the room relay and chat over wss, and a
// certificate the client must not trust.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/backend/http_backend.h"
#include "platform/chat/chat_listener.h"
#include "platform/chat/network_chat_client.h"
#include "platform/engine/world.h"
#include "platform/net/web_client.h"
#include "platform/rooms/network_rooms.h"
#include "platform/rooms/room_callbacks.h"
#include "services/friend_codes.h"
#include "services/server_services.h"
#include "tests/platform/net/test_certificate.h"
#include "tests/platform/net/test_server.h"
#include "tests/platform/net/tls_proxy.h"

namespace {

using namespace std::chrono_literals;

// All three are self-signed and differ in two things, the names they carry and whether
// SetUpTestSuite writes them to the trust file. That file gets `trusted` and `elsewhere` but not
// `stranger`, so the last two each fail for a single, different reason.
struct Certificates {
    // For this machine's names, and trusted.
    TestCertificate trusted = TestCertificate::Make("tavrin trusted", {"IP:127.0.0.1", "DNS:localhost"});
    // Trusted, but for another host.
    TestCertificate elsewhere = TestCertificate::Make("tavrin elsewhere", {"DNS:elsewhere.invalid"});
    // For this machine's names, but nobody vouches for it.
    TestCertificate stranger = TestCertificate::Make("tavrin stranger", {"IP:127.0.0.1", "DNS:localhost"});
};

// Turns callbacks into plain fields that a RunUntil condition can poll between frames. A refused
// message goes into the same list as a received one, so a refusal ends the wait for a message and
// then shows up in the comparison.
class Recorder : public Rooms::RoomCallbacks, public Chat::ChatListener {
  public:
    void OnDisconnected(const std::string& cause) override { disconnected = cause; }
    void DebugReturn(int, const std::string&) override {}
    void OnConnected() override { chatConnected = true; }
    void OnPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        messages.push_back(sender + ": " + message);
    }
    void OnStatusUpdate(const std::string&, int, bool, const std::string&) override {}
    void OnMessageRefused(const std::string&, const std::string& code, const std::string&) override {
        messages.push_back("refused " + code);
    }

    // Stays empty until a disconnect is reported; the refusal test waits for it to fill.
    std::string disconnected;
    bool chatConnected = false;
    std::vector<std::string> messages;
};

// One complete game client. The world and the web client are declared first because the backend
// and the rooms are built from them, and members are destroyed in reverse, so both outlast the
// adapters that use them.
struct Player {
    explicit Player(const std::string& serverUrl)
        : backend(std::make_shared<HttpBackend>(world.Queue(), web, serverUrl)),
          rooms(std::make_shared<Rooms::NetworkRooms>(world, serverUrl)),
          chat(std::make_shared<Chat::NetworkChatClient>(serverUrl)) {
        // The refusal test searches this log for the handshake failure.
        world.GetLog().KeepHistory(50);
        rooms->AddCallbackTarget(&recorder);
        chat->SetListener(&recorder);
    }
    // The recorder is declared last and so is destroyed first; taking it out of the rooms here
    // keeps them from holding a pointer to a dead target.
    ~Player() { rooms->RemoveCallbackTarget(&recorder); }
    // The chat client is built without the world, so its Service call has to be made here, once a
    // frame.
    void Tick() {
        world.Tick(0.01);
        chat->Service();
    }

    Engine::World world{{.seed = 1, .quietLog = true}};
    std::shared_ptr<WebClient> web = std::make_shared<WebClient>();
    std::shared_ptr<HttpBackend> backend;
    std::shared_ptr<Rooms::NetworkRooms> rooms;
    std::shared_ptr<Chat::NetworkChatClient> chat;
    Recorder recorder;
    std::string id;
    std::string token;
};

// The certificates and the trust file are made once for the suite, while each test gets its own
// server, proxy and players. A test calls Behind for an address, NewPlayer for clients of that
// address, then RunUntil to let their frames pass until something has happened.
class SecureLinksTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        _certificates = std::make_unique<Certificates>();
        // The random suffix keeps test processes that run at the same time from sharing a trust
        // file.
        _trustFile = std::filesystem::temp_directory_path() /
                     ("tavrin-trusted-" + std::to_string(std::random_device()()) + ".pem");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any client can read it.
        std::ofstream(_trustFile) << _certificates->trusted.certificatePem
                                  << _certificates->elsewhere.certificatePem;
        // OpenSSL's default verify paths read it when a client makes its TLS context.
        setenv("SSL_CERT_FILE", _trustFile.c_str(), 1);
    }
    static void TearDownTestSuite() {
        unsetenv("SSL_CERT_FILE");
        std::error_code ec;
        // With an error code a failed removal does not throw out of the teardown.
        std::filesystem::remove(_trustFile, ec);
        _certificates.reset();
    }

    // Clients go before the proxy they are connected to, and the server, a member of the fixture,
    // goes after both.
    void TearDown() override {
        _players.clear();
        _proxy.reset();
    }

    // Puts a new proxy with this certificate in front of the test's server. The new one is already
    // listening when the assignment destroys the old one, so each call gives another port, and the
    // Forwarded count starts again from zero.
    std::string Behind(const TestCertificate& certificate) {
        _proxy = std::make_unique<TlsProxy>(certificate, _server.port);
        return "https://127.0.0.1:" + std::to_string(_proxy->Port());
    }
    // The reference stays good when more players are added, since the vector moves pointers and
    // not players. It ends when _players is cleared.
    Player& NewPlayer(const std::string& serverUrl) {
        _players.push_back(std::make_unique<Player>(serverUrl));
        return *_players.back();
    }
    // Runs frames of all players on the test's thread until `done` holds, and returns false once
    // the time is up. The condition is checked before the clock, so a condition that already holds
    // succeeds without a frame. The short sleep leaves the network threads time to work.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds within = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (auto& player : _players)
                player->Tick();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // A log-in over https, and the realtime token for the room relay and chat.
    void LogIn(Player& player, const std::string& device) {
        bool done = false;
        player.backend->LogInWithDevice(
            device, "Name " + device,
            [&](const std::optional<BackendError>& error, const BackendLogin& login) {
                // The message is streamed only when the expectation fails, which is when `error`
                // holds a value to dereference.
                EXPECT_FALSE(error) << error->errorMessage;
                player.id = login.playerId;
                done = true;
            });
        ASSERT_TRUE(RunUntil([&] { return done; })) << device;
        // The same flag serves the second request, so it has to be cleared before that is sent.
        done = false;
        player.backend->GetRealtimeToken(
            [&](const std::optional<BackendError>& error, const std::string& token) {
                EXPECT_FALSE(error) << error->errorMessage;
                player.token = token;
                done = true;
            });
        ASSERT_TRUE(RunUntil([&] { return done; })) << device;
        ASSERT_FALSE(player.token.empty());
    }

    static std::unique_ptr<Certificates> _certificates;
    static std::filesystem::path _trustFile;
    TestServer _server;
    std::unique_ptr<TlsProxy> _proxy;
    std::vector<std::unique_ptr<Player>> _players;
};

std::unique_ptr<Certificates> SecureLinksTest::_certificates;
std::filesystem::path SecureLinksTest::_trustFile;

TEST_F(SecureLinksTest, PlayersOfAnHttpsServerMeetAtATableAndChatOverWss) {
    const std::string url = Behind(_certificates->trusted);
    Player& ann = NewPlayer(url);
    Player& bob = NewPlayer(url);
    LogIn(ann, "ann-device-0000001");
    LogIn(bob, "bob-device-0000001");

    for (Player* player : {&ann, &bob})
        player->rooms->Connect({"2.0", {{"username", player->id}, {"token", player->token}}});
    ASSERT_TRUE(RunUntil([&] { return ann.rooms->InLobby() && bob.rooms->InLobby(); }));
    Rooms::RoomOptions options;
    options.MaxPlayers = 5;
    ann.rooms->CreateRoom("", options);
    ASSERT_TRUE(RunUntil([&] { return ann.rooms->InRoom(); }));
    bob.rooms->JoinRoom(ann.rooms->RoomName());
    ASSERT_TRUE(RunUntil([&] { return bob.rooms->InRoom() && ann.rooms->PlayerCount() == 2; }));
    // Actor numbers follow the order of entry: ann made the room and is 1, bob is 2.
    EXPECT_EQ(bob.rooms->LocalActorNumber(), 2);

    // The friendship is made directly on the in-process server, not through the clients: ann asks
    // with bob's code and bob accepts, before either connects to chat.
    auto& codes = _server.server->GetServices().GetFriendCodes();
    codes.Request(Tavrin::Services::Session{ann.id, ""}, codes.CodeOf(bob.id));
    codes.Answer(Tavrin::Services::Session{bob.id, ""}, ann.id, true);
    for (Player* player : {&ann, &bob})
        player->chat->Connect("2.0", {player->id, player->token});
    ASSERT_TRUE(RunUntil([&] { return ann.recorder.chatConnected && bob.recorder.chatConnected; }));
    ASSERT_TRUE(ann.chat->SendPrivateMessage(bob.id, "hello over TLS"));
    EXPECT_TRUE(RunUntil([&] { return !bob.recorder.messages.empty(); }));
    EXPECT_EQ(bob.recorder.messages, std::vector<std::string>{ann.id + ": hello over TLS"});
}

// The client refuses the certificate; nothing of the game reaches the server, and the room
// service reports a failed connect as it does for any other.
TEST_F(SecureLinksTest, ACertificateTheClientCannotTrustIsRefusedAndLogged) {
    struct Case {
        const char* name;
        const TestCertificate& certificate;
        const char* why;
    };
    // `elsewhere` is in the trust file, so it passes the check of its issuer and fails on the
    // name: the client connects to an IP address and the certificate lists just a DNS name.
    const Case cases[] = {
        {"nobody vouches for it", _certificates->stranger, "certificate refused (self-signed certificate)"},
        {"for another host", _certificates->elsewhere, "certificate refused (IP address mismatch)"},
    };
    for (const Case& c : cases) {
        const std::string url = Behind(c.certificate);
        const std::string failure = std::string("TLS handshake with 127.0.0.1 failed: ") + c.why;
        Player& player = NewPlayer(url);

        WebRequest request;
        request.url = url + "/health";
        std::optional<WebResponse> answer;
        // The answer comes on the web client's network thread while the test's thread polls it.
        std::mutex mutex;
        player.web->Send(request, [&](WebResponse response) {
            std::lock_guard lock(mutex);
            answer = std::move(response);
        });
        // The name and token are placeholders; the connection ends in the handshake, before they
        // could be sent.
        player.rooms->Connect({"2.0", {{"username", "nobody"}, {"token", "none"}}});
        ASSERT_TRUE(RunUntil([&] {
            std::lock_guard lock(mutex);
            return answer && !player.recorder.disconnected.empty();
        })) << c.name;
        EXPECT_EQ(answer->error, failure) << c.name;
        EXPECT_EQ(answer->status, 0) << c.name;
        EXPECT_EQ(player.recorder.disconnected, "ExceptionOnConnect") << c.name;
        EXPECT_TRUE(player.world.GetLog().Contains(failure)) << c.name;
        EXPECT_EQ(player.rooms->GetLinkState(), Rooms::LinkState::Offline) << c.name;
        // The proxy counts a connection after its handshake and its connect to the server have
        // both succeeded, so zero means that no bytes went on.
        EXPECT_EQ(_proxy->Forwarded(), 0) << c.name;
        // Ends this client while its proxy still runs; the next round replaces the proxy. `player`
        // dangles from here on.
        _players.clear();
    }
}

}  // namespace
