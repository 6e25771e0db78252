// Profiles, statistics, user data, leaderboard, friends and title data over HTTP.

#include <gtest/gtest.h>

#include <thread>

#include "server/api_router.h"
#include "server/metrics.h"
#include "services/server_services.h"
#include "services/social_network.h"
#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using nlohmann::json;

class PlayerTest : public ServerFixture {
  protected:
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    void SetCoins(const std::string& ticket, int coins) {
        auto reply =
            Client().Post("/api/player/statistics", json{{"statistics", {{"Coins", coins}}}}, ticket);
        ASSERT_EQ(reply.status, 200) << reply.body;
    }
};

TEST_F(PlayerTest, OwnProfileShowsUserDataOthersDoNot) {
    // NewGuest returns the player's id and then the ticket that authorizes requests as that
    // player.
    auto [me, ticket] = NewGuest("Me");
    auto [other, otherTicket] = NewGuest("Other");
    ASSERT_EQ(Client().Post("/api/player/user-data", json{{"data", {{"token", "push-123"}}}}, ticket).status,
              200);
    auto own = Client().Get("/api/player/" + me, ticket).Json();
    EXPECT_EQ(own["userData"]["token"], "push-123");
    auto seen = Client().Get("/api/player/" + me, otherTicket).Json();
    EXPECT_EQ(seen["displayName"], "Me");
    // The key itself must be absent, so that others do not even learn that there is such data.
    EXPECT_FALSE(seen.contains("userData"));
    EXPECT_EQ(Client().Get("/api/player/NOSUCHPLAYER", ticket).status, 404);
}

TEST_F(PlayerTest, NobodyWritesAnotherPlayersData) {
    auto [me, ticket] = NewGuest("Me");
    auto [victim, victimTicket] = NewGuest("Victim");
    SetCoins(victimTicket, 500);
    // Apart from playerId, each body has the form a player sends for himself, so the 403 comes
    // from naming somebody else.
    struct Case {
        const char* path;
        json body;
    } cases[] = {
        {"/api/player/statistics", {{"playerId", victim}, {"statistics", {{"Coins", 1}}}}},
        {"/api/player/user-data", {{"playerId", victim}, {"data", {{"token", "x"}}}}},
        {"/api/player/display-name", {{"playerId", victim}, {"displayName", "Hacked"}}},
        {"/api/player/avatar-url", {{"playerId", victim}, {"avatarUrl", "local/1"}}},
    };
    for (const auto& c : cases) {
        auto reply = Client().Post(c.path, c.body, ticket);
        EXPECT_EQ(reply.status, 403) << c.path;
        EXPECT_EQ(reply.Json()["error"], "Forbidden") << c.path;
    }
    // A 403 does not prove that nothing was written, so the values are read back. This needs the
    // victim's own ticket, since userData is shown to its owner only.
    auto profile = Client().Get("/api/player/" + victim, victimTicket).Json();
    EXPECT_EQ(profile["displayName"], "Victim");
    EXPECT_EQ(profile["statistics"]["Coins"], 500);
    EXPECT_EQ(profile["avatarUrl"], "");
    EXPECT_TRUE(profile["userData"].empty());
}

TEST_F(PlayerTest, DisplayNameAndAvatarUrlAreChecked) {
    auto [me, ticket] = NewGuest();
    // The outer spaces are trimmed before the name is stored, and the two-byte ë must survive
    // that.
    EXPECT_EQ(Client().Post("/api/player/display-name", json{{"displayName", "  Zoë  "}}, ticket).status,
              200);
    EXPECT_EQ(Client().Get("/api/player/" + me, ticket).Json()["displayName"], "Zoë");
    // An empty name, one with nothing left after trimming, and one of 29 characters.
    for (const char* bad : {"", "   ", "ThisNameIsFarTooLongToBeShown"}) {
        auto reply = Client().Post("/api/player/display-name", json{{"displayName", bad}}, ticket);
        EXPECT_EQ(reply.Json()["error"], "InvalidDisplayName") << bad;
    }
    EXPECT_EQ(Client().Post("/api/player/avatar-url", json{{"avatarUrl", "local/3"}}, ticket).status, 200);
    auto bad = Client().Post("/api/player/avatar-url", json{{"avatarUrl", "file:///etc/passwd"}}, ticket);
    EXPECT_EQ(bad.Json()["error"], "InvalidAvatarUrl");
    // A refused URL leaves the one stored before it in place.
    EXPECT_EQ(Client().Get("/api/player/" + me, ticket).Json()["avatarUrl"], "local/3");
}

TEST_F(PlayerTest, StaleStatisticWritesOfASessionAreIgnored) {
    auto [me, ticket] = NewGuest();
    // Returns the parsed reply, whose "applied" tells whether the write took effect or was passed
    // over as stale.
    auto write = [&](int coins, int sequence) {
        return Client()
            .Post("/api/player/statistics", json{{"statistics", {{"Coins", coins}}}, {"sequence", sequence}},
                  ticket)
            .Json();
    };
    EXPECT_TRUE(write(100, 1)["applied"].get<bool>());
    EXPECT_TRUE(write(300, 3)["applied"].get<bool>());
    // The highest sequence so far is 3, so 2 is too old, and so is the second 3 below, since an
    // equal number does not count as newer. Coins therefore stays at 300 although 200 and 250
    // arrived later.
    EXPECT_FALSE(write(200, 2)["applied"].get<bool>());  // overtaken on the way
    EXPECT_FALSE(write(250, 3)["applied"].get<bool>());
    EXPECT_EQ(Client().Get("/api/player/" + me, ticket).Json()["statistics"]["Coins"], 300);
    // A new log-in starts its own sequence.
    auto fresh =
        Client().Post("/api/auth/device", json{{"deviceId", "test-device-secret-1-0123456789"}}).Json();
    // Sequence 1 is lower than the 3 taken under the first ticket and is applied all the same.
    EXPECT_TRUE(Client()
                    .Post("/api/player/statistics", json{{"statistics", {{"Coins", 7}}}, {"sequence", 1}},
                          fresh["ticket"])
                    .Json()["applied"]
                    .get<bool>());
}

TEST_F(PlayerTest, StatisticsOutOfRangeOrBadlyNamedAreRefused) {
    auto [me, ticket] = NewGuest();
    // 3000000000 is above 2147483647, the largest signed 32-bit value, and must be refused, not
    // wrapped. The rest are a name with a space, a string, a fraction and two negative numbers,
    // one of them below the 32-bit range as well.
    for (const json& stats : {json{{"Coins", 3000000000LL}}, json{{"bad name", 1}}, json{{"Coins", "12"}},
                              json{{"Coins", 1.5}}, json{{"Coins", -100}}, json{{"Coins", -3000000000LL}}}) {
        auto reply = Client().Post("/api/player/statistics", json{{"statistics", stats}}, ticket);
        EXPECT_EQ(reply.status, 400) << stats.dump();
    }
    // The status is the same for every refusal above, so the message is searched to see that a
    // negative count is named as the reason.
    EXPECT_NE(Client()
                  .Post("/api/player/statistics", json{{"statistics", {{"Coins", -1}}}}, ticket)
                  .Json()["errorMessage"]
                  .get<std::string>()
                  .find("negative"),
              std::string::npos);
    // Nothing refused was stored; none is a valid count.
    EXPECT_FALSE(Client().Get("/api/player/" + me, ticket).Json()["statistics"].contains("Coins"));
    // Zero is the lowest value accepted, right next to the refused -1.
    EXPECT_EQ(Client().Post("/api/player/statistics", json{{"statistics", {{"Coins", 0}}}}, ticket).status,
              200);
}

TEST_F(PlayerTest, MisleadingDisplayNamesAreRefusedSayingWhy) {
    auto [me, ticket] = NewGuest("Ana");
    // U+202E makes the text after it run right to left, so the first name is displayed as
    // "evilclick". U+200B has no width, so the second looks just like Ana.
    for (const char* bad : {"evil\u202ekcilc", "Ana\u200b"}) {
        // A name can come in by renaming, by a device log-in and by registering, and each route
        // has to refuse it with the same error. The e-mail can be used again in the second round
        // because a refused registration leaves no account.
        for (const auto& [path, body] :
             {std::pair{"/api/player/display-name", json{{"displayName", bad}}},
              std::pair{"/api/auth/device",
                        json{{"deviceId", "another-device-secret-0123456789"}, {"displayName", bad}}},
              std::pair{
                  "/api/auth/register",
                  json{{"displayName", bad}, {"email", "ana@example.com"}, {"password", "hunter22"}}}}) {
            auto reply = Client().Post(path, body, ticket);
            EXPECT_EQ(reply.status, 400) << path << " " << bad;
            EXPECT_EQ(reply.Json()["error"], "InvalidDisplayName") << path;
            EXPECT_NE(reply.Json()["errorMessage"].get<std::string>().find("A name cannot contain"),
                      std::string::npos)
                << reply.body;
        }
    }
    EXPECT_EQ(Client().Get("/api/player/" + me, ticket).Json()["displayName"], "Ana");
}

TEST_F(PlayerTest, LeaderboardOrdersByValueAndSharesRanksOnTies) {
    std::vector<std::pair<std::string, std::string>> players;
    // Two pairs of equal values, P1 and P3 with 70 and P0 and P4 with 50, give the ties that the
    // order and the ranks are checked on.
    int coins[] = {50, 70, 10, 70, 50, 90};
    for (int i = 0; i < 6; ++i) {
        players.push_back(NewGuest("P" + std::to_string(i)));
        SetCoins(players.back().second, coins[i]);
        Advance(1);  // ties are listed by who reached the value first
    }
    auto board = Client().Get("/api/leaderboard/Coins?start=0&max=100", players[0].second).Json();
    std::vector<std::string> names;
    std::vector<int> ranks, values;
    for (const auto& entry : board["entries"]) {
        names.push_back(entry["displayName"]);
        ranks.push_back(entry["rank"]);
        values.push_back(entry["value"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"P5", "P1", "P3", "P0", "P4", "P2"}));
    // A rank is one plus the number of players with a higher value. Both players with 70 have one
    // above them and get 2, both with 50 have three above them and get 4, so 3 and 5 are not given
    // out.
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 2, 4, 4, 6}));
    EXPECT_EQ(values, (std::vector<int>{90, 70, 70, 50, 50, 10}));

    // A page that starts inside a tie keeps the tie's rank.
    auto page = Client().Get("/api/leaderboard/Coins?start=2&max=2", players[0].second).Json();
    // start counts entries from 0, so 2 is the third entry, P3, followed by P0. A rank taken from
    // the position would be 3 and not 2.
    ASSERT_EQ(page["entries"].size(), 2u);
    EXPECT_EQ(page["entries"][0]["displayName"], "P3");
    EXPECT_EQ(page["entries"][0]["rank"], 2);
    EXPECT_EQ(page["entries"][1]["rank"], 4);

    // Rewriting the same value keeps a player's place among equals.
    SetCoins(players[1].second, 70);
    // Index 1 is the first of the two players with 70. Had the rewrite renewed the time at which
    // P1 reached the value, P3 would stand here.
    EXPECT_EQ(
        Client().Get("/api/leaderboard/Coins?max=3", players[0].second).Json()["entries"][1]["displayName"],
        "P1");

    // The page size ends at 100, used above, so 101 is refused and not cut down; a negative start
    // and a value that is no number are errors as well.
    for (const char* bad : {"/api/leaderboard/Coins?max=101", "/api/leaderboard/Coins?start=-1",
                            "/api/leaderboard/Coins?max=x"})
        EXPECT_EQ(Client().Get(bad, players[0].second).status, 400) << bad;
    EXPECT_TRUE(Client().Get("/api/leaderboard/Other", players[0].second).Json()["entries"].empty());
}

// What the transport answers without the pool must be what the pool would answer, and only then.
TEST_F(PlayerTest, LeaderboardAnswersFromMemoryOnlyForAKnownTicketAndACurrentPage) {
    auto [me, ticket] = NewGuest("Me");
    SetCoins(ticket, 10);
    Server::Metrics metrics;
    // A second router over the running server's services, so both ways of answering can be called
    // directly while writes made over HTTP still reach the same data.
    Server::ApiRouter router(GetServer().GetServices(), metrics);
    // The ticket parameter hides the outer one, so that a forged ticket can be passed. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    auto request = [](const std::string& target, const std::string& ticket) {
        Server::ApiRequest api;
        api.method = "GET";
        api.authorization = "Bearer " + ticket;
        EXPECT_TRUE(api.SetTarget(target));
        return api;
    };
    auto top = request("/api/leaderboard/Coins?start=0&max=10", ticket);
    // An empty result means that the caller has to go through Handle, which is also what makes the
    // page available for later calls.
    EXPECT_FALSE(router.TryAnswerFromMemory(top)) << "the page was never read";
    auto served = router.Handle(top);
    ASSERT_EQ(served.status, 200) << served.body;
    auto known = router.TryAnswerFromMemory(top);
    ASSERT_TRUE(known);
    // Compares the whole text, so the two ways may not differ even in the order of fields.
    EXPECT_EQ(known->Body(), served.body);

    // A page in memory is not enough: the ticket must be known too. Both this request and the one
    // with a max above 100 are left to Handle, which does the refusing.
    EXPECT_FALSE(router.TryAnswerFromMemory(request("/api/leaderboard/Coins?start=0&max=10", "forged")));
    EXPECT_FALSE(router.TryAnswerFromMemory(request("/api/leaderboard/Coins?start=0&max=1000", ticket)));
    SetCoins(ticket, 20);
    EXPECT_FALSE(router.TryAnswerFromMemory(top)) << "a write makes the page stale";
    // The extra 1 takes the clock past the end of the ticket's life and not just up to it.
    Advance(GetServer().GetServices().Config().ticketLifetime + 1);
    EXPECT_EQ(router.Handle(top).status, 401);
    EXPECT_FALSE(router.TryAnswerFromMemory(top)) << "an expired ticket is never answered from memory";
}

// Mixes two kinds of contention: eight threads change different statistics of one player, and each
// also moves its own player on the same leaderboard.
TEST_F(PlayerTest, ConcurrentStatisticUpdatesLoseNothing) {
    constexpr int THREADS = 8;
    constexpr int WRITES = 20;
    auto [me, ticket] = NewGuest();
    std::vector<std::pair<std::string, std::string>> others;
    for (int t = 0; t < THREADS; ++t)
        others.push_back(NewGuest());
    std::vector<std::thread> threads;
    // Shared by the threads, hence atomic; it is checked once they have been joined.
    std::atomic<int> failures{0};
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 1; i <= WRITES; ++i) {
                // Each thread owns one statistic of the shared player and the Coins of its own player.
                std::string name = "Stat" + std::to_string(t);
                if (Client()
                        .Post("/api/player/statistics", json{{"statistics", {{name, i}}}}, ticket)
                        .status != 200)
                    ++failures;
                // The factor of 1000 keeps the players apart: thread 3 ends at 3020, and 20 writes
                // never reach the next thousand.
                if (Client()
                        .Post("/api/player/statistics", json{{"statistics", {{"Coins", t * 1000 + i}}}},
                              others[t].second)
                        .status != 200)
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    auto stats = Client().Get("/api/player/" + me, ticket).Json()["statistics"];
    // A thread waits for each reply before the next write, so its last value, 20, must stand. If a
    // write stored the player's whole set of statistics from an old copy, some of these would be
    // lower or missing.
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(stats["Stat" + std::to_string(t)], WRITES) << t;
    auto board = Client().Get("/api/leaderboard/Coins", ticket).Json()["entries"];
    // The shared player has no Coins and so is not on the board, which leaves one entry per
    // thread.
    ASSERT_EQ(board.size(), static_cast<std::size_t>(THREADS));
    // The highest value comes first: entry 0 is thread 7 with 7020, entry 7 is thread 0 with 20.
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(board[t]["value"], (THREADS - 1 - t) * 1000 + WRITES);
}

TEST_F(PlayerTest, CoalescedCoinWritesArrivingOutOfOrderEndAtTheLatest) {
    // One client's chip mirror with many writes in flight at once, overtaking each other, while
    // other statistics of the same player are written beside them.
    constexpr int THREADS = 8;
    // A multiple of THREADS, so each thread sends the same share of 12 writes.
    constexpr int SEQUENCES = 96;
    auto [me, ticket] = NewGuest();
    std::vector<std::thread> threads;
    // Holds 1 for applied, 0 for ignored and -1 for no answer with status 200. The extra element
    // lets a sequence be its own index, leaving element 0 unused, and no two threads write the
    // same element.
    std::vector<int> applied(SEQUENCES + 1, -1);
    for (int t = 0; t < THREADS; ++t) {
        // Thread 0 sends 96, 88 and so on down to 8, thread 7 sends 89 down to 1, so together they
        // cover each sequence from 1 to 96 once.
        threads.emplace_back([&, t] {
            // Each thread sends its share latest first, so most writes land after a later one.
            for (int sequence = SEQUENCES - t; sequence > 0; sequence -= THREADS) {
                auto reply = Client().Post(
                    "/api/player/statistics",
                    json{{"statistics", {{"Coins", 1000 + sequence}}}, {"sequence", sequence}}, ticket);
                applied[sequence] = reply.status == 200 ? int(reply.Json()["applied"].get<bool>()) : -1;
                Client().Post("/api/player/statistics",
                              json{{"statistics", {{"Hands" + std::to_string(t), sequence}}}}, ticket);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // A stale write is ignored but still answered with 200, so -1 would mean a real failure.
    for (int sequence = 1; sequence <= SEQUENCES; ++sequence)
        EXPECT_NE(applied[sequence], -1) << sequence;
    // Nothing is newer than the last sequence, so it is applied whenever it arrives. For the
    // others both outcomes are right, depending on what overtook them.
    EXPECT_EQ(applied[SEQUENCES], 1);
    auto stats = Client().Get("/api/player/" + me, ticket).Json()["statistics"];
    EXPECT_EQ(stats["Coins"], 1000 + SEQUENCES);
    // These writes carry no sequence, so the last one a thread sent stands, which is its lowest
    // number. The formula gives 1 + 95 % 8 = 8 for thread 0 and 1 + 88 % 8 = 1 for thread 7.
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(stats["Hands" + std::to_string(t)], 1 + (SEQUENCES - t - 1) % THREADS) << t;
    // Nothing older gets in afterwards.
    EXPECT_FALSE(
        Client()
            .Post("/api/player/statistics", json{{"statistics", {{"Coins", 5}}}, {"sequence", 1}}, ticket)
            .Json()["applied"]
            .get<bool>());
    EXPECT_EQ(Client().Get("/api/player/" + me, ticket).Json()["statistics"]["Coins"], 1000 + SEQUENCES);
}

TEST_F(PlayerTest, TextsTheDatabaseWouldRefuseAreRefusedUpFront) {
    // Broken UTF-8 in the address, or a NUL escaped into a JSON text, used to reach PostgreSQL
    // and come back as a server error.
    auto [me, ticket] = NewGuest();
    // The escapes cover bytes that UTF-8 never uses, an encoded surrogate, overlong forms of a
    // slash and a code point above U+10FFFF, in paths as well as in a query.
    for (const char* target :
         {"/api/player/%FB%FF", "/api/player/%ED%A0%80", "/api/player/%C0%AF",
          "/api/leaderboard/Coins?start=%F5%80%80%80", "/social/graph/%E0%80%AF/picture"})
        EXPECT_EQ(Client().Get(target, ticket).Json()["error"], "InvalidRequest") << target;
    // Well-formed characters of two and four bytes pass the check, and the request fails only
    // because there is no such player.
    EXPECT_EQ(Client().Get("/api/player/Zo%C3%AB%F0%9F%82%A1", ticket).status, 404);
    // The bodies are raw strings, so the escape is sent as six plain characters and turns into a
    // NUL only when the server parses the JSON. It is tried in values and in a key.
    struct Case {
        const char* path;
        std::string body;
    } cases[] = {
        {"/api/player/user-data", R"({"data":{"token":"a\u0000b"}})"},
        {"/api/player/user-data", R"({"data":{"to\u0000ken":"a"}})"},
        {"/api/friends/add", R"({"playerId":"\u0000"})"},
        {"/api/auth/device", R"({"deviceId":"test-device-secret-\u0000-0123456789"})"},
        {"/api/auth/email", R"({"email":"a\u0000@example.com","password":"x"})"},
    };
    for (const auto& c : cases) {
        auto reply = Client().Post(c.path, c.body, ticket);
        EXPECT_EQ(reply.status, 400) << c.path << " " << c.body << " " << reply.body;
    }
    // Neither the bad value nor the bad key left an entry behind.
    EXPECT_TRUE(Client().Get("/api/player/" + me, ticket).Json()["userData"].empty());
}

TEST_F(PlayerTest, FriendsByIdOrNameAndFromTheSocialNetwork) {
    auto [me, ticket] = NewGuest("Me");
    auto [bob, bobTicket] = NewGuest("Bob");
    auto [cat, catTicket] = NewGuest("Cat");
    EXPECT_EQ(Client().Post("/api/friends/add", json{{"playerId", bob}}, ticket).status, 200);
    EXPECT_EQ(Client().Post("/api/friends/add", json{{"displayName", "Cat"}}, ticket).status, 200);
    // Adding the same friend again succeeds without a second entry, as the size of 2 below shows.
    EXPECT_EQ(Client().Post("/api/friends/add", json{{"playerId", bob}}, ticket).status, 200);
    EXPECT_EQ(Client().Post("/api/friends/add", json{{"playerId", me}}, ticket).status, 400);
    EXPECT_EQ(Client().Post("/api/friends/add", json{{"displayName", "Nobody"}}, ticket).status, 404);
    auto friends = Client().Get("/api/friends", ticket).Json()["friends"];
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0]["displayName"], "Bob");
    EXPECT_EQ(friends[1]["playerId"], cat);
    EXPECT_TRUE(Client().Get("/api/friends", bobTicket).Json()["friends"].empty());  // one-directional
    EXPECT_EQ(Client().Post("/api/friends/remove", json{{"playerId", bob}}, ticket).status, 200);
    EXPECT_EQ(Client().Get("/api/friends", ticket).Json()["friends"].size(), 1u);

    // Social friends who play show up without being added.
    auto& social = GetServer().GetServices().GetSocialNetwork();
    // These accounts and their friendship exist only in the social network so far; no player is
    // tied to them until the link and the log-in below.
    auto lea = social.AddUser("Lea", "Stone", "lea@social.test", "secret-pass");
    auto max = social.AddUser("Max", "Ray", "max@social.test", "secret-pass");
    social.AddFriend(lea.id, max.id);
    // Exchanges an e-mail and password for a social access token, asking for the user_friends
    // permission.
    auto token = [&](const char* email) {
        return Client()
            .Post("/social/oauth/token",
                  json{{"email", email}, {"password", "secret-pass"}, {"permissions", {"user_friends"}}})
            .Json()["accessToken"]
            .get<std::string>();
    };
    // Linking ties Lea to the existing player Me, while Max gets a player through the social
    // log-in. The friendship can be matched to players only when both are tied.
    ASSERT_EQ(Client()
                  .Post("/api/account/link-social", json{{"accessToken", token("lea@social.test")}}, ticket)
                  .status,
              200);
    auto maxLogin = Client().Post("/api/auth/social", json{{"accessToken", token("max@social.test")}}).Json();
    Client().Post("/api/player/display-name", json{{"displayName", "Max"}}, maxLogin["ticket"]);
    friends = Client().Get("/api/friends", ticket).Json()["friends"];
    // Bob was removed, so these are Cat, added by hand, and Max, found through the social network.
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[1]["displayName"], "Max");
    // A social friendship counts both ways, unlike one made with /api/friends/add, so Max sees Me
    // without adding anybody.
    EXPECT_EQ(Client().Get("/api/friends", maxLogin["ticket"]).Json()["friends"][0]["playerId"], me);
}

TEST_F(PlayerTest, TitleDataIsSeededFromThePackagedDefaults) {
    auto [me, ticket] = NewGuest();
    auto data =
        Client()
            .Get("/api/title-data?keys=FakeUsers,Store,RoomInfos,GameSettings,RoyaltyBonus,Missing", ticket)
            .Json();
    for (const char* key : {"FakeUsers", "Store", "RoomInfos", "GameSettings", "RoyaltyBonus"}) {
        ASSERT_TRUE(data.contains(key)) << key;
        // Each value is a string that itself holds JSON, so it needs a second parse.
        EXPECT_TRUE(json::parse(data[key].get<std::string>()).is_object()) << key;
    }
    // An unknown key is left out and does not spoil the answer for the others.
    EXPECT_FALSE(data.contains("Missing"));
    EXPECT_EQ(Client().Get("/api/title-data?keys=GameSettings").status, 401);
}

}  // namespace
}  // namespace Tavrin::Testing
