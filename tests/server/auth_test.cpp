// Log-in methods, tickets and the realtime token, against a real server over HTTP.

#include <gtest/gtest.h>

#include "services/realtime_tokens.h"
#include "services/server_services.h"
#include "services/social_network.h"
#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using nlohmann::json;

class AuthTest : public ServerFixture {
  protected:
    // Signs in with the password that AddSocialUser gives each user, so the user must have been
    // added first. A reply without a token gives an empty string, after the failed status has been
    // recorded.
    std::string SocialToken(const std::string& email, std::vector<std::string> permissions = {
                                                          "public_profile", "email", "user_friends"}) {
        auto reply =
            Client().Post("/social/oauth/token",
                          json{{"email", email}, {"password", "secret-pass"}, {"permissions", permissions}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.Json().value("accessToken", "");
    }
    // Goes straight to the services, not over HTTP, and returns the new user's id.
    std::string AddSocialUser(const std::string& first, const std::string& last, const std::string& email) {
        return GetServer().GetServices().GetSocialNetwork().AddUser(first, last, email, "secret-pass").id;
    }
};

TEST_F(AuthTest, DeviceLogInCreatesOnceAndReturnsTheSamePlayer) {
    json body{{"deviceId", "a-random-device-secret-0001"}, {"displayName", "Mia"}};
    auto first = Client().Post("/api/auth/device", body).Json();
    auto second = Client().Post("/api/auth/device", body).Json();
    EXPECT_TRUE(first["newlyCreated"].get<bool>());
    EXPECT_FALSE(second["newlyCreated"].get<bool>());
    EXPECT_EQ(first["playerId"], second["playerId"]);
    // Each log-in issues a ticket of its own. The profile is then read with the second one, which
    // shows that it belongs to the player created by the first.
    EXPECT_NE(first["ticket"], second["ticket"]);
    EXPECT_GE(first["ticket"].get<std::string>().size(), 32u);  // at least 128 bits

    auto profile =
        Client().Get("/api/player/" + first["playerId"].get<std::string>(), second["ticket"]).Json();
    EXPECT_EQ(profile["displayName"], "Mia");
}

TEST_F(AuthTest, DeviceLogInRefusesAShortDeviceId) {
    // The id is refused for its length alone, as no other field is sent.
    auto reply = Client().Post("/api/auth/device", json{{"deviceId", "short"}});
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.Json()["error"], "InvalidDeviceId");
}

TEST_F(AuthTest, RegisterThenLogInWithEmailReturnsTheProfile) {
    auto reg =
        Client().Post("/api/auth/register",
                      json{{"displayName", "Ana"}, {"email", "Ana@Example.com"}, {"password", "hunter22"}});
    ASSERT_EQ(reg.status, 200) << reg.body;
    // The email differs from the registered one in case and has a space in front, so both must be
    // ignored for the log-in to find the account.
    auto login =
        Client().Post("/api/auth/email", json{{"email", " ana@example.COM"}, {"password", "hunter22"}});
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.Json()["playerId"], reg.Json()["playerId"]);
    EXPECT_EQ(login.Json()["profile"]["displayName"], "Ana");
    EXPECT_TRUE(login.Json()["profile"].contains("statistics"));
}

TEST_F(AuthTest, RegisteringATakenEmailFailsAndKeepsTheFirstAccount) {
    json body{{"displayName", "Ana"}, {"email", "ana@example.com"}, {"password", "hunter22"}};
    ASSERT_EQ(Client().Post("/api/auth/register", body).status, 200);
    // A new password and another spelling of the same address: the last log-in, with the first
    // password, would fail if the second registration had replaced anything.
    body["password"] = "another-password";
    body["email"] = "ANA@example.com";
    auto again = Client().Post("/api/auth/register", body);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.Json()["error"], "EmailAddressNotAvailable");
    EXPECT_EQ(
        Client().Post("/api/auth/email", json{{"email", "ana@example.com"}, {"password", "hunter22"}}).status,
        200);
}

TEST_F(AuthTest, RegistrationChecksItsFields) {
    // Each of the first three bodies has one bad field and two good ones, so the error code can
    // come from that field alone. The last leaves the password out, which is a malformed request
    // rather than a bad password.
    struct Case {
        json body;
        const char* error;
    } cases[] = {
        {{{"displayName", ""}, {"email", "a@b.co"}, {"password", "hunter22"}}, "InvalidDisplayName"},
        {{{"displayName", "A"}, {"email", "not-an-email"}, {"password", "hunter22"}}, "InvalidEmailAddress"},
        {{{"displayName", "A"}, {"email", "a@b.co"}, {"password", "123"}}, "InvalidPassword"},
        {{{"displayName", "A"}, {"email", "a@b.co"}}, "InvalidRequest"},
    };
    for (const auto& c : cases) {
        auto reply = Client().Post("/api/auth/register", c.body);
        EXPECT_EQ(reply.status, 400) << c.body.dump();
        EXPECT_EQ(reply.Json()["error"], c.error) << c.body.dump();
    }
}

TEST_F(AuthTest, WrongPasswordAndUnknownEmailGetTheSameAnswer) {
    Client().Post("/api/auth/register",
                  json{{"displayName", "Ana"}, {"email", "ana@example.com"}, {"password", "hunter22"}});
    auto wrong =
        Client().Post("/api/auth/email", json{{"email", "ana@example.com"}, {"password", "hunter23"}});
    auto unknown =
        Client().Post("/api/auth/email", json{{"email", "bob@example.com"}, {"password", "hunter22"}});
    // Status and body must match to the byte. Any difference would tell a caller which addresses
    // have an account.
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.status, unknown.status);
    EXPECT_EQ(wrong.body, unknown.body);
}

TEST_F(AuthTest, RepeatedWrongPasswordsAreRateLimitedPerAccount) {
    Client().Post("/api/auth/register",
                  json{{"displayName", "Ana"}, {"email", "ana@example.com"}, {"password", "hunter22"}});
    // Five wrong guesses are still answered as such. The sixth try has the right password and gets
    // 429 all the same, so the limit is applied whether or not the password is right.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Client()
                      .Post("/api/auth/email", json{{"email", "ana@example.com"}, {"password", "bad-guess"}})
                      .status,
                  401);
    auto limited =
        Client().Post("/api/auth/email", json{{"email", "ana@example.com"}, {"password", "hunter22"}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.Json()["error"], "TooManyRequests");
    // Once 301 seconds have passed, the same right password is accepted again.
    Advance(301);
    EXPECT_EQ(
        Client().Post("/api/auth/email", json{{"email", "ana@example.com"}, {"password", "hunter22"}}).status,
        200);
}

TEST_F(AuthTest, ForgedAndExpiredTicketsAreRefused) {
    auto [player, ticket] = NewGuest();
    std::string forged = ticket;
    // Picks a letter that differs from the one in place, so the forged ticket can never equal the
    // real one.
    forged[0] = forged[0] == 'a' ? 'b' : 'a';
    // A near miss, a short word and an overlong string must all get the same answer: the reply
    // does not tell why a ticket failed.
    for (const std::string& bad : {forged, std::string("nonsense"), std::string(5000, 'x')}) {
        auto reply = Client().Get("/api/friends", bad);
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.Json()["error"], "NotAuthenticated");
    }
    EXPECT_EQ(Client().Get("/api/friends").status, 401);

    // Sliding expiry: a ticket in use keeps living well past one lifetime.
    for (int day = 0; day < 4; ++day) {
        // Four steps of five days make twenty in all, but no gap reaches the seven days of a
        // ticket's life, and each use renews it.
        Advance(5 * 24 * 3600);
        EXPECT_EQ(Client().Get("/api/friends", ticket).status, 200) << "day " << day;
    }
    // Seven days and one second without use is just past the lifetime counted from the last
    // request.
    Advance(7 * 24 * 3600 + 1);
    EXPECT_EQ(Client().Get("/api/friends", ticket).status, 401);
}

TEST_F(AuthTest, RealtimeTokenIsBoundToThePlayerAndSigned) {
    auto [player, ticket] = NewGuest();
    auto reply = Client().Post("/api/realtime/token", std::string(), ticket);
    ASSERT_EQ(reply.status, 200) << reply.body;
    std::string token = reply.Json()["token"];
    auto& tokens = GetServer().GetServices().GetRealtimeTokens();
    // value_or turns a failed check into an ordinary mismatch, where reading an empty optional
    // would be undefined.
    EXPECT_EQ(tokens.Verify(token).value_or(""), player);

    std::string otherPlayer = token;
    // Changes one character near the start, always to a different one. The next check does the
    // same with the last character, so damage at either end must be noticed.
    otherPlayer.replace(3, 1, otherPlayer[3] == 'A' ? "B" : "A");
    EXPECT_FALSE(tokens.Verify(otherPlayer));
    EXPECT_FALSE(tokens.Verify(token.substr(0, token.size() - 1) + (token.back() == '0' ? "1" : "0")));
    EXPECT_FALSE(tokens.Verify(""));
    // One second past a day. Unlike a ticket, the token was used before this and its life was not
    // extended.
    Advance(24 * 3600 + 1);
    EXPECT_FALSE(tokens.Verify(token));
}

TEST_F(AuthTest, SocialLogInCreatesAPlayerOnceAndReadsTheGraph) {
    AddSocialUser("Lea", "Stone", "lea@social.test");
    std::string token = SocialToken("lea@social.test");
    auto me = Client().Get("/social/graph/me?fields=first_name,last_name", token).Json();
    EXPECT_EQ(me["first_name"], "Lea");
    EXPECT_EQ(me["last_name"], "Stone");

    auto first = Client().Post("/api/auth/social", json{{"accessToken", token}}).Json();
    // The same social token may be used again, and it leads to the player made the first time.
    auto second = Client().Post("/api/auth/social", json{{"accessToken", token}}).Json();
    EXPECT_TRUE(first["newlyCreated"].get<bool>());
    EXPECT_FALSE(second["newlyCreated"].get<bool>());
    EXPECT_EQ(first["playerId"], second["playerId"]);

    auto bad = Client().Post("/api/auth/social", json{{"accessToken", "made-up"}});
    EXPECT_EQ(bad.status, 401);
    EXPECT_EQ(bad.Json()["error"], "InvalidSocialToken");
}

TEST_F(AuthTest, SocialSignInRefusesWrongPasswordsAndUnknownPermissions) {
    AddSocialUser("Lea", "Stone", "lea@social.test");
    // A wrong password gives 401, while an unknown permission with the right password gives 400,
    // so the two causes can be told apart.
    EXPECT_EQ(Client()
                  .Post("/social/oauth/token", json{{"email", "lea@social.test"}, {"password", "nope-nope"}})
                  .status,
              401);
    EXPECT_EQ(Client()
                  .Post("/social/oauth/token", json{{"email", "lea@social.test"},
                                                    {"password", "secret-pass"},
                                                    {"permissions", {"publish"}}})
                  .status,
              400);
    // This token is valid but was issued without user_friends. The answer is therefore 403, not
    // the 401 of a token that is not known.
    std::string noFriends = SocialToken("lea@social.test", {"public_profile"});
    EXPECT_EQ(Client().Get("/social/graph/me/friends", noFriends).status, 403);
}

TEST_F(AuthTest, ProfilePicturesArePngInTwoSizes) {
    std::string id = AddSocialUser("Lea", "Stone", "lea@social.test");
    // No token is sent, so pictures can be loaded by anyone who has the id.
    auto large = Client().Get("/social/graph/" + id + "/picture?type=large");
    auto normal = Client().Get("/social/graph/" + id + "/picture?type=normal");
    ASSERT_EQ(large.status, 200);
    EXPECT_EQ(large.contentType, "image/png");
    // A PNG file starts with one byte that is not text, followed by these three letters.
    EXPECT_EQ(large.body.substr(1, 3), "PNG");
    EXPECT_GT(large.body.size(), normal.body.size());
    EXPECT_EQ(Client().Get("/social/graph/nobody/picture?type=large").status, 404);
}

TEST_F(AuthTest, LinkingASocialAccountThenLoggingInWithItReachesTheSamePlayer) {
    auto [guest, ticket] = NewGuest("Guesty");
    AddSocialUser("Lea", "Stone", "lea@social.test");
    std::string token = SocialToken("lea@social.test");
    ASSERT_EQ(Client().Post("/api/account/link-social", json{{"accessToken", token}}, ticket).status, 200);
    // Linking the same account to the same player again succeeds, so a client can repeat the
    // request after a lost reply.
    EXPECT_EQ(Client().Post("/api/account/link-social", json{{"accessToken", token}}, ticket).status, 200);
    auto login = Client().Post("/api/auth/social", json{{"accessToken", token}}).Json();
    EXPECT_EQ(login["playerId"], guest);
    EXPECT_FALSE(login["newlyCreated"].get<bool>());

    auto [other, otherTicket] = NewGuest();
    // The account already belongs to the guest, so a second player is refused and the link is not
    // moved.
    auto claimed = Client().Post("/api/account/link-social", json{{"accessToken", token}}, otherTicket);
    EXPECT_EQ(claimed.status, 409);
    EXPECT_EQ(claimed.Json()["error"], "LinkedAccountAlreadyClaimed");
    // Linking never touches the name.
    EXPECT_EQ(Client().Get("/api/player/" + guest, ticket).Json()["displayName"], "Guesty");
}

TEST_F(AuthTest, RestartWithTheSameDatabaseKeepsPlayersTicketsAndTokens) {
    auto [player, ticket] = NewGuest("Keeper");
    ASSERT_EQ(Client().Post("/api/player/statistics", json{{"statistics", {{"Coins", 4321}}}}, ticket).status,
              200);
    // Taken before the restart and verified after it, so what is needed to check a token's
    // signature must outlast the server process.
    std::string token = Client().Post("/api/realtime/token", std::string(), ticket).Json()["token"];
    Restart();
    auto profile = Client().Get("/api/player/" + player, ticket);
    ASSERT_EQ(profile.status, 200) << profile.body;
    EXPECT_EQ(profile.Json()["statistics"]["Coins"], 4321);
    EXPECT_EQ(GetServer().GetServices().GetRealtimeTokens().Verify(token).value_or(""), player);
    // This has to be the device id that NewGuest gives the first guest of a test. If the fixture
    // changes how it builds the id, this log-in would create a new player and the checks below
    // would fail.
    auto again =
        Client().Post("/api/auth/device", json{{"deviceId", "test-device-secret-1-0123456789"}}).Json();
    EXPECT_EQ(again["playerId"], player);
    EXPECT_FALSE(again["newlyCreated"].get<bool>());
}

}  // namespace
}  // namespace Tavrin::Testing
