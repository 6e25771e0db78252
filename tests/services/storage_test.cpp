// The storage and the services' SQL, run against SQLite and PostgreSQL alike.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "services/accounts.h"
#include "services/friends.h"
#include "services/leaderboard.h"
#include "services/players.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/storage/migrations.h"
#include "services/storage/postgres/postgres_transaction.h"
#include "services/storage/storage_error.h"
#include "services/storage/storage_transaction.h"
#include "services/title_data.h"
#include "tests/services/storage_fixture.h"

namespace Tavrin::Testing {
namespace {

using Services::ErrorCode;
using Services::ServiceError;
using Services::StorageTransaction;

class StorageTest : public StorageFixture {};

// Counts in a read transaction of its own, so it sees committed rows. The table name is joined
// into the text because SQL parameters can stand for values but not for names.
std::int64_t Count(Services::Storage& storage, const std::string& table) {
    std::int64_t count = 0;
    storage.Read(
        [&](StorageTransaction& tx) { count = tx.Query("SELECT COUNT(*) FROM " + table)[0].Int(0); });
    return count;
}

// The fixture has already migrated the database, so opening it again and calling Apply must change
// nothing. The table of migrations holds one row per version: a count equal to the latest version
// shows that none was recorded twice, and the one player shows that the data survived.
TEST_P(StorageTest, MigrationsAreAppliedOnceAndKeepData) {
    GetServices().GetAccounts().LoginWithDevice("storage-test-device-0001", "Kept", "addr");
    auto again = Reopen();
    EXPECT_EQ(Services::Migrations::Apply(*again), Services::Migrations::LatestVersion());
    EXPECT_EQ(Count(*again, "players"), 1);
    EXPECT_EQ(Count(*again, "schema_migrations"), Services::Migrations::LatestVersion());
}

// Version 999 stands for a schema that this build doesn't know. Apply has to throw instead of
// working on tables whose layout it can't judge.
TEST_P(StorageTest, ADatabaseFromANewerServerIsRefused) {
    GetStorage().Write([](StorageTransaction& tx) {
        tx.Execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, 0)", {std::int64_t{999}});
    });
    EXPECT_THROW(Services::Migrations::Apply(GetStorage()), Services::StorageError);
}

// The exception leaves Write with its own type, and the row inserted before it is gone. The same
// insert then succeeds once and fails the second time on the duplicate key, with the type that
// callers can tell from other storage errors.
TEST_P(StorageTest, AThrowingWorkRollsBackAndDuplicatesAreConflicts) {
    EXPECT_THROW(GetStorage().Write([](StorageTransaction& tx) {
        tx.Execute("INSERT INTO title_data (data_key, data_value) VALUES (?, ?)",
                   {std::string("A"), std::string("1")});
        throw std::runtime_error("changed my mind");
    }),
                 std::runtime_error);
    EXPECT_EQ(Count(GetStorage(), "title_data"), 0);
    auto insert = [](StorageTransaction& tx) {
        tx.Execute("INSERT INTO title_data (data_key, data_value) VALUES (?, ?)",
                   {std::string("A"), std::string("it's ?")});
    };
    GetStorage().Write(insert);
    EXPECT_THROW(GetStorage().Write(insert), Services::StorageConflict);
    // Values travel as parameters, quotes and question marks included.
    std::string value;
    GetStorage().Read([&](StorageTransaction& tx) {
        // The quoted question mark is text and the bare one is a placeholder, so one value is
        // passed for two question marks. Counting both would leave the statement one value short.
        value = tx.Query("SELECT data_value FROM title_data WHERE data_key = ? AND data_value <> '?'",
                         {std::string("A")})[0]
                    .Text(0);
    });
    EXPECT_EQ(value, "it's ?");
}

TEST_P(StorageTest, AccountsDeviceEmailAndTickets) {
    auto& accounts = GetServices().GetAccounts();
    auto device = accounts.LoginWithDevice("storage-test-device-0001", "", "addr");
    EXPECT_TRUE(device.newlyCreated);
    EXPECT_EQ(accounts.LoginWithDevice("storage-test-device-0001", "", "addr").playerId, device.playerId);
    auto registered = accounts.Register("Ana", "ana@example.com", "hunter22", "addr");
    // Apart from the password and name, which are the same, the address differs only in letter
    // case, and the registration is still refused.
    EXPECT_THROW(accounts.Register("Ana", "ANA@example.com", "hunter22", "addr"), ServiceError);
    EXPECT_EQ(accounts.LoginWithEmail("ana@example.com", "hunter22", "addr").playerId, registered.playerId);
    EXPECT_THROW(accounts.LoginWithEmail("ana@example.com", "wrong-one", "addr"), ServiceError);
    EXPECT_EQ(GetServices().GetSessions().Authenticate(registered.ticket).playerId, registered.playerId);
    // Only hashes are stored: the ticket's text is nowhere in the database.
    std::int64_t plain = 0;
    GetStorage().Read([&](StorageTransaction& tx) {
        // Looks for the ticket as the client holds it in the column of hashes, so a match would
        // mean that it was stored unhashed.
        plain =
            tx.Query("SELECT COUNT(*) FROM sessions WHERE ticket_hash = ?", {registered.ticket})[0].Int(0);
    });
    EXPECT_EQ(plain, 0);
}

// One device logs in twice, 100 seconds apart on the test's clock. The second log-in must find the
// first player, keep its name, move lastLogin by exactly 100 and hand out a new ticket. In the
// tables that makes one player, one device and two sessions, because a new ticket doesn't remove
// the old one.
TEST_P(StorageTest, ADeviceLogInStoresItsPlayerAndTicketAndStampsAReturn) {
    auto& accounts = GetServices().GetAccounts();
    auto& sessions = GetServices().GetSessions();
    auto first = accounts.LoginWithDevice("storage-test-device-named", "Bea", "addr");
    ASSERT_TRUE(first.newlyCreated);
    auto session = sessions.Authenticate(first.ticket);
    EXPECT_EQ(session.playerId, first.playerId);
    auto created = GetServices().GetPlayers().Get(session, first.playerId);
    EXPECT_EQ(created.displayName, "Bea");
    *_clock += 100;
    auto again = accounts.LoginWithDevice("storage-test-device-named", "Other", "addr");
    EXPECT_FALSE(again.newlyCreated);
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_NE(again.ticket, first.ticket);
    EXPECT_EQ(sessions.Authenticate(again.ticket).playerId, first.playerId);
    // The session from the first log-in is used again here, after the second one.
    auto returned = GetServices().GetPlayers().Get(session, first.playerId);
    EXPECT_EQ(returned.displayName, "Bea") << "a return keeps the name";
    EXPECT_EQ(returned.lastLogin, created.lastLogin + 100);
    EXPECT_EQ(Count(GetStorage(), "players"), 1);
    EXPECT_EQ(Count(GetStorage(), "device_logins"), 1);
    EXPECT_EQ(Count(GetStorage(), "sessions"), 2);
}

// Three tickets are made, then the clock passes their lifetime by one second and a fourth is
// issued. The counts follow from that: 4 sessions before the sweep, 3 removed, 1 left that still
// authenticates, and 0 removed by a second sweep.
TEST_P(StorageTest, TheSweepDeletesExpiredTicketsOnly) {
    auto& accounts = GetServices().GetAccounts();
    auto& sessions = GetServices().GetSessions();
    std::vector<std::string> old;
    for (int i = 0; i < 3; ++i)
        old.push_back(
            accounts.LoginWithDevice("storage-test-device-old-" + std::to_string(i), "", "a").ticket);
    *_clock += GetServices().Config().ticketLifetime + 1;
    // This device has logged in before, so its expired ticket and its new one are both in the
    // table until the sweep.
    auto fresh = accounts.LoginWithDevice("storage-test-device-old-0", "", "a");
    EXPECT_EQ(Count(GetStorage(), "sessions"), 4) << "a log-in leaves the sweeping to the sweep";
    EXPECT_EQ(sessions.RemoveExpired(), 3u);
    EXPECT_EQ(Count(GetStorage(), "sessions"), 1);
    EXPECT_EQ(sessions.Authenticate(fresh.ticket).playerId, fresh.playerId);
    EXPECT_EQ(sessions.RemoveExpired(), 0u);
}

// The clock stands still during the five log-ins, so the keys must sort in the order made even
// within one second. Sorting by key then gives the players and their tickets in the order of the
// made list.
TEST_P(StorageTest, NewPlayersAndTicketsAreKeyedInTheOrderMadeAndForgedTicketsRefused) {
    auto& accounts = GetServices().GetAccounts();
    auto& sessions = GetServices().GetSessions();
    std::vector<std::string> made;
    std::string ticket;
    for (int i = 0; i < 5; ++i) {
        auto login = accounts.LoginWithDevice("storage-test-device-order-" + std::to_string(i), "", "a");
        made.push_back(login.playerId);
        ticket = login.ticket;
    }
    std::vector<std::string> byPlayer, byTicket;
    std::string key;
    GetStorage().Read([&](StorageTransaction& tx) {
        for (const auto& row : tx.Query("SELECT player_id FROM players ORDER BY player_id"))
            byPlayer.push_back(row.Text(0));
        for (const auto& row : tx.Query("SELECT player_id, ticket_hash FROM sessions ORDER BY ticket_hash")) {
            byTicket.push_back(row.Text(0));
            // Overwritten on each row, so after the loop it holds the highest hash. As the tickets
            // sort in the order made, that is the stored hash of the newest one, the same ticket
            // that the forgeries below start from.
            key = row.Text(1);
        }
    });
    EXPECT_EQ(byPlayer, made);
    EXPECT_EQ(byTicket, made);
    EXPECT_EQ(sessions.Authenticate(ticket).playerId, made.back());
    std::string otherSecret = ticket;
    // Changes eight characters just after the first sixteen and leaves the rest alone, so a ticket
    // with the right beginning but another remainder is tried.
    otherSecret.replace(16, 8, "00000000");
    std::string otherOrder = ticket;
    // Flips the last of the first sixteen characters. Choosing between 0 and 1 makes sure that the
    // character really changes; a fixed one could by chance give back the valid ticket.
    otherOrder[15] = otherOrder[15] == '0' ? '1' : '0';
    // Besides the two altered tickets, this tries one cut short, one with a character too many,
    // the stored hash used as a ticket and a ticket without its first sixteen characters.
    for (const auto& forged :
         {otherSecret, otherOrder, ticket.substr(0, 79), ticket + "0", key, ticket.substr(16)})
        EXPECT_THROW(sessions.Authenticate(forged), ServiceError) << forged;
}

// Six threads make the first log-in of the same device together, so several may find no player
// yet. Whichever comes first, all must return the same id and leave one row in players.
TEST_P(StorageTest, FirstLogInsOfOneDeviceAtOnceMakeOnePlayer) {
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes its own element and the vector never
    // moves, so no lock is needed.
    std::vector<std::string> ids(6);
    for (std::size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&, i] {
            ids[i] =
                GetServices().GetAccounts().LoginWithDevice("storage-test-device-race", "", "addr").playerId;
        });
    for (auto& thread : threads)
        thread.join();
    for (const auto& id : ids)
        EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(Count(GetStorage(), "players"), 1);
}

// The first part checks the sequence number: after an update numbered 5, one numbered 4 is refused
// and Coins stays 10. The second part has six threads write to one player at once, each under its
// own statistic, so an update that wrote back an old copy of the others would show as a value
// below 15.
TEST_P(StorageTest, StatisticsSequenceAndConcurrentWrites) {
    auto login = GetServices().GetAccounts().LoginWithDevice("storage-test-device-0001", "", "addr");
    auto session = GetServices().GetSessions().Authenticate(login.ticket);
    auto& players = GetServices().GetPlayers();
    EXPECT_TRUE(players.UpdateStatistics(session, {{"Coins", 10}}, 5));
    EXPECT_FALSE(players.UpdateStatistics(session, {{"Coins", 3}}, 4));
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // The values rise from 1 to 15 within a thread, so the last one is 15 however the
            // threads interleave. No sequence number is passed, as the order between threads isn't
            // fixed.
            for (int i = 1; i <= 15; ++i)
                players.UpdateStatistics(session, {{"S" + std::to_string(t), i}}, std::nullopt);
        });
    for (auto& thread : threads)
        thread.join();
    auto profile = players.Get(session, session.playerId);
    EXPECT_EQ(profile.statistics["Coins"], 10);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(profile.statistics["S" + std::to_string(t)], 15);
}

// The players N0 to N4 get 5, 9, 9, 1 and 9 coins. The three with 9 share rank 1 and stand in the
// order they scored, the next player has rank 4 because three are ahead, and the last has 5. The
// clock moves by a second after each player, so equal values have different times.
TEST_P(StorageTest, LeaderboardTiesAndPages) {
    auto& accounts = GetServices().GetAccounts();
    int values[] = {5, 9, 9, 1, 9};
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        auto login = accounts.LoginWithDevice("storage-test-device-" + std::to_string(1000 + i),
                                              "N" + std::to_string(i), "a");
        ids.push_back(login.playerId);
        GetServices().GetPlayers().UpdateStatistics(GetServices().GetSessions().Authenticate(login.ticket),
                                                    {{"Coins", values[i]}}, std::nullopt);
        *_clock += 1;
    }
    auto page = GetServices().GetLeaderboard().Get("Coins", 0, 100);
    ASSERT_EQ(page.entries.size(), 5u);
    std::vector<std::string> order;
    std::vector<std::int64_t> ranks;
    for (const auto& entry : page.entries) {
        order.push_back(entry.displayName);
        ranks.push_back(entry.rank);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"N1", "N2", "N4", "N0", "N3"}));
    EXPECT_EQ(ranks, (std::vector<std::int64_t>{1, 1, 1, 4, 5}));
    // Skips two entries and takes two, which gives N4 and N0. Their ranks are still 1 and 4: a
    // rank counts the whole board, not the page.
    auto tail = GetServices().GetLeaderboard().Get("Coins", 2, 2);
    ASSERT_EQ(tail.entries.size(), 2u);
    EXPECT_EQ(tail.entries[0].rank, 1);
    EXPECT_EQ(tail.entries[1].rank, 4);
}

TEST_P(StorageTest, CachedLeaderboardPagesShowEveryWriteToReadersAtOnce) {
    // Readers share one cached page and one query at a time; none may see a page from before a
    // write that it has seen committed.
    constexpr int THREADS = 6;
    constexpr int ROUNDS = 15;
    std::vector<Services::Session> sessions;
    for (int t = 0; t < THREADS; ++t) {
        auto login = GetServices().GetAccounts().LoginWithDevice(
            "storage-test-device-" + std::to_string(2000 + t), "R" + std::to_string(t), "a");
        sessions.push_back(GetServices().GetSessions().Authenticate(login.ticket));
    }
    std::atomic<int> stale{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int i = 1; i <= ROUNDS; ++i) {
                // The value tells both round and thread: thread 2 in round 3 writes 32. As t stays
                // below 10, no two writes of the test are equal.
                GetServices().GetPlayers().UpdateStatistics(sessions[t], {{"Coins", i * 10 + t}},
                                                            std::nullopt);
                for (int read = 0; read < 3; ++read) {
                    auto page = GetServices().GetLeaderboard().Get("Coins", 0, 100);
                    bool seen = false;
                    // Only this thread writes this player's coins, so its entry must hold exactly
                    // the value just written. An older value means that the page came from before
                    // the write.
                    for (const auto& entry : page.entries)
                        seen = seen || (entry.playerId == sessions[t].playerId && entry.value == i * 10 + t);
                    if (!seen)
                        ++stale;
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(stale, 0);
}

// The friend is found by display name, as the id is left empty. For title data, a second Set under
// the same key replaces the value, and a refused Set leaves no key behind, so GameSettings is the
// only one listed.
TEST_P(StorageTest, FriendsAndTitleData) {
    auto& accounts = GetServices().GetAccounts();
    auto me = accounts.LoginWithDevice("storage-test-device-0001", "Me", "a");
    auto you = accounts.LoginWithDevice("storage-test-device-0002", "You", "a");
    auto session = GetServices().GetSessions().Authenticate(me.ticket);
    GetServices().GetFriends().Add(session, "", "You");
    auto friends = GetServices().GetFriends().List(session);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].playerId, you.playerId);

    auto& title = GetServices().GetTitleData();
    title.Set("GameSettings", R"({"_playerTurnTime":10,"_dailyBonus":1,"_bankerTurnTime":12})");
    title.Set("GameSettings", R"({"_playerTurnTime":11,"_dailyBonus":1,"_bankerTurnTime":12})");
    EXPECT_EQ(title.GetOne("GameSettings").value_or(""),
              R"({"_playerTurnTime":11,"_dailyBonus":1,"_bankerTurnTime":12})");
    EXPECT_THROW(title.Set("RoyaltyBonus", R"({"_targetAndRewardChips":[]})"), ServiceError);
    EXPECT_EQ(title.Keys(), (std::vector<std::string>{"GameSettings"}));
}

// Runs every StorageTest case once per database and ends its name with the one in use. The
// PostgreSQL runs are reported as skipped when the fixture finds no cluster.
INSTANTIATE_TEST_SUITE_P(Databases, StorageTest,
                         ::testing::Values(Services::StorageDialect::SQLite,
                                           Services::StorageDialect::PostgreSQL),
                         DialectName);

// Needs no database, so it stands outside the fixture. The quoted question mark stays as it is and
// uses up no number, which makes the third one $2.
TEST(PostgresTransactionTest, PlaceholdersBecomeNumberedOutsideQuotes) {
    EXPECT_EQ(Services::PostgresTransaction::Translate("SELECT ? , '?', ?"), "SELECT $1 , '?', $2");
}

}  // namespace
}  // namespace Tavrin::Testing
