// What the transport does with bad input, and its operations endpoints.

#include <gtest/gtest.h>

#include "server/upgrade_request.h"
#include "server/websocket_endpoint.h"
#include "services/server_services.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"
#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture object for each test, so a test here may drop a table or swap
// the server without the next one inheriting that state.
class TransportTest : public ServerFixture {};

// Every body must end in a 400 with a JSON error, whichever way it is broken: empty, cut off, of
// the wrong type, a number beyond 64 bits, 30000 nested brackets, or bytes that are not UTF-8. In
// the last case the dash after \xfe ends the hex escape, which would otherwise swallow the b of
// "bad" as another digit.
TEST_F(TransportTest, MalformedBodiesGetAClearErrorBody) {
    auto [me, ticket] = NewGuest();
    struct Case {
        const char* path;
        std::string body;
    } cases[] = {
        {"/api/auth/device", ""},
        {"/api/auth/device", "not json"},
        {"/api/auth/device", "[1,2]"},
        {"/api/auth/device", "{\"deviceId\":5}"},
        {"/api/auth/device", "{\"deviceId\":\"abc"},
        {"/api/auth/email", "{\"email\":null,\"password\":\"x\"}"},
        {"/api/player/statistics", "{\"statistics\":[1]}"},
        {"/api/player/statistics", "{\"statistics\":{\"Coins\":99999999999999999999999}}"},
        {"/api/player/user-data", "{\"data\":{\"token\":5}}"},
        {"/api/friends/add", "{}"},
        {"/api/auth/device", std::string(30000, '[') + std::string(30000, ']')},
        {"/api/auth/device", std::string("{\"deviceId\":\"\xff\xfe-bad-utf8-device-id\"}")},
    };
    // The ticket goes with each request so that the paths needing a login get as far as the body
    // and do not stop at the missing credentials.
    for (const auto& c : cases) {
        auto reply = Client().Post(c.path, c.body, ticket);
        EXPECT_EQ(reply.status, 400) << c.path << " " << c.body;
        auto error = reply.Json();
        // This has to be fatal, since indexing a JSON array or string by key throws and would hide
        // the reply that caused it.
        ASSERT_TRUE(error.is_object()) << reply.body;
        EXPECT_TRUE(error["error"].is_string()) << reply.body;
        EXPECT_FALSE(error["errorMessage"].get<std::string>().empty()) << reply.body;
    }
    EXPECT_EQ(Client().Get("/health").status, 200);
}

TEST_F(TransportTest, OversizedBodiesAreRefusedBeforeTheyAreRead) {
    // The body is valid JSON of 204815 bytes (13 before the letters, 204800 of them, 2 after), so
    // only its size can be the reason for the refusal.
    std::string huge = "{\"deviceId\":\"" + std::string(200 * 1024, 'a') + "\"}";
    auto reply = Client().Post("/api/auth/device", huge);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.Json()["error"], "PayloadTooLarge");
    EXPECT_EQ(Client().Get("/health").status, 200);
}

TEST_F(TransportTest, BrokenHttpIsAnsweredAndClosed) {
    // Three separate stages reject these: the request line, then a length that is no number, then
    // a percent escape whose two characters are not hex digits.
    std::string reply = Client().Raw("GARBAGE\r\n\r\n");
    EXPECT_NE(reply.find("400"), std::string::npos) << reply;
    reply = Client().Raw("POST /api/auth/device HTTP/1.1\r\nHost: x\r\nContent-Length: nope\r\n\r\n");
    EXPECT_NE(reply.find("400"), std::string::npos) << reply;
    reply = Client().Raw("GET /health%zz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(reply.find("400"), std::string::npos) << reply;
    EXPECT_EQ(Client().Get("/health").status, 200);
}

TEST_F(TransportTest, UnknownAddressesAndWrongMethods) {
    EXPECT_EQ(Client().Get("/nothing/here").status, 404);
    // The path exists for POST, so the method is what is wrong and the answer is 405, where an
    // unknown path gives 404.
    EXPECT_EQ(Client().Get("/api/auth/device").status, 405);
    const auto plain = Client().Get("/rooms");
    EXPECT_EQ(plain.status, 426) << "a WebSocket address asked without the upgrade";
    EXPECT_EQ(plain.Json()["error"], "UpgradeRequired");
    // The whole response is read as text here because the point is a header, the one that tells
    // the client which protocol to switch to.
    EXPECT_NE(
        Client().Raw("GET /chat HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").find("Upgrade: websocket"),
        std::string::npos);
    EXPECT_EQ(Client().Get("/nothing/here").Json()["error"], "NotFound");
}

TEST_F(TransportTest, HeadAnswersCarryNoBody) {
    // The second target answers HEAD with an error, so the rule is checked for error bodies as
    // well as for a normal answer.
    for (const char* target : {"/health", "/api/auth/device"}) {
        std::string reply =
            Client().Raw(std::string("HEAD ") + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // The blank line ends the headers; with it at offset 120, say, the reply must be exactly
        // 124 bytes long, or body bytes follow.
        auto end = reply.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos) << reply;
        EXPECT_EQ(end + 4, reply.size()) << target << ": " << reply;
    }
    EXPECT_TRUE(Client()
                    .Raw("HEAD /api/auth/device HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                    .starts_with("HTTP/1.1 405"));
}

TEST_F(TransportTest, TheCauseOfAServerErrorIsLoggedEvenWhenRequestsAreNot) {
    // The fixture's server does not log requests.
    auto [me, ticket] = NewGuest();
    // Succeeding once with the table in place shows that the later 500 comes from the dropped
    // table and not from the ticket or the path.
    ASSERT_EQ(Client().Get("/api/friends", ticket).status, 200);
    GetServer().GetServices().GetStorage().Write(
        [](Services::StorageTransaction& tx) { tx.Execute("DROP TABLE friends"); });
    testing::internal::CaptureStdout();
    auto reply = Client().Get("/api/friends", ticket);
    // The log's own thread writes the line; wait for it before reading what was captured.
    GetServer().FlushLog();
    // This also ends the capture, so it comes before the expectations, whose own failure messages
    // go to standard output.
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reply.status, 500);
    // The wording is SQLite's. The cause belongs in the log together with the path, while the last
    // check keeps it out of the client's reply.
    EXPECT_NE(log.find("no such table"), std::string::npos) << log;
    EXPECT_NE(log.find("/api/friends"), std::string::npos) << log;
    EXPECT_EQ(reply.body.find("no such table"), std::string::npos) << reply.body;
}

TEST_F(TransportTest, MetricsCountRequestsErrorsAndConnections) {
    Client().Get("/health");
    Client().Get("/nothing");
    auto metrics = Client().Get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    // The request for /nothing is the one client error so far, hence the exact 1. The trailing
    // space in the first name matches a sample without labels.
    for (const char* name : {"tavrin_http_requests_total ", "tavrin_http_errors_total{class=\"client\"} 1",
                             "tavrin_http_request_duration_seconds_bucket{le=\"+Inf\"}"})
        EXPECT_NE(metrics.body.find(name), std::string::npos) << name << "\n" << metrics.body;
    // The asking connection is open; earlier ones may still be closing.
    auto open = metrics.body.find("\ntavrin_http_open_connections ");
    // The searched text starts with a newline so that it finds the sample line and not the comment
    // lines that also carry the name. It is 30 characters long, newline and space included, so the
    // number starts at open + 30.
    ASSERT_NE(open, std::string::npos);
    EXPECT_GE(std::stoi(metrics.body.substr(open + 30)), 1);
}

TEST_F(TransportTest, StopAnswersWhatIsInProgressAndKeepsCommittedWrites) {
    auto [me, ticket] = NewGuest();
    // The write has been answered before the stop, so it must be found in the database by the next
    // server.
    ASSERT_EQ(Client().Post("/api/player/statistics", json{{"statistics", {{"Coins", 77}}}}, ticket).status,
              200);
    GetServer().Stop();
    Restart();
    // The old ticket is used on purpose: it has to outlive the restart too, or this read would be
    // refused.
    EXPECT_EQ(Client().Get("/api/player/" + me, ticket).Json()["statistics"]["Coins"], 77);
}

TEST_F(TransportTest, WebSocketUpgradesGoToTheEndpointOfTheirPath) {
    struct Endpoint : Server::WebSocketEndpoint {
        std::atomic<int> accepted{0};
        std::string target;
        // Runs on the server's side, not on the test's thread. The target is stored before the
        // atomic counter goes up, so a test that has seen the count may read the string, and the
        // socket closes last, so whoever sees the connection end finds both set.
        void Accept(std::unique_ptr<Server::UpgradeRequest> upgrade) override {
            target = std::string(upgrade->request.target());
            ++accepted;
            boost::beast::error_code ec;
            upgrade->stream.socket().close(ec);
        }
    } rooms;
    // The fixture's server goes first because the new one uses the same options and data. The
    // endpoint is then registered before Start, so no request can arrive without it.
    _server.reset();
    _server = std::make_unique<Server::TavrinServer>(Options());
    _server->SetWebSocketEndpoint("/rooms", &rooms);
    HttpClient client(_server->Start());
    std::string upgrade =
        "GET /rooms?name=a HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    client.Raw(upgrade);
    EXPECT_EQ(rooms.accepted, 1);
    // The path alone picks the endpoint, yet the endpoint receives the full target with its query.
    EXPECT_EQ(rooms.target, "/rooms?name=a");
    EXPECT_EQ(client.Get("/chat").status, 426);  // no upgrade asked
    EXPECT_EQ(client.Get("/health").status, 200);
    _server.reset();  // before the endpoint goes
}

}  // namespace
}  // namespace Tavrin::Testing
