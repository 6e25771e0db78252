/*
 * Runs the sandbox store against each storage dialect named at the bottom. A purchase with the
 * outcome Purchased leaves a pending transaction on the account that made it, and Consume turns
 * that transaction into coins and returns the resulting balance. The product list comes from title
 * data under "Store", so each test sets that before it buys. Balances are read and set through the
 * players service, which lets a test compare what the store reports with what was kept.
 */
#include "services/store/sandbox_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "services/accounts.h"
#include "services/players.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/title_data.h"
#include "tests/services/storage_fixture.h"

namespace {

using Tavrin::Services::ErrorCode;
using Tavrin::Services::SandboxOutcome;
using Tavrin::Services::SandboxStore;
using Tavrin::Services::ServiceError;
using Tavrin::Services::Session;

class SandboxStoreTest : public Tavrin::Testing::StorageFixture {
  protected:
    // Logs the device in and trades the ticket for the Session that the store and players calls
    // take. Another device string gives another account, which the checks between ann and bob rest
    // on.
    Session Player(const std::string& device) {
        auto login = GetServices().GetAccounts().LoginWithDevice(device, "", "addr");
        return GetServices().GetSessions().Authenticate(login.ticket);
    }
    // An account whose coins were never set reads as 0, as the first test expects of bob.
    std::int64_t Coins(const Session& session) {
        return GetServices().GetPlayers().Get(session, session.playerId).statistics["Coins"];
    }
    // Passes no sequence number, so these writes stay out of the ordering that the sequence test
    // checks.
    void SetCoins(const Session& session, std::int64_t coins) {
        GetServices().GetPlayers().UpdateStatistics(session, {{"Coins", coins}}, std::nullopt);
    }
    // Returns the code of the ServiceError that the work throws; any other exception escapes and
    // fails the test. When nothing is thrown the failure is recorded first, and the returned
    // InternalError is there because a value is needed.
    ErrorCode CodeOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const ServiceError& error) {
            return error.Code();
        }
        ADD_FAILURE() << "no error";
        return ErrorCode::InternalError;
    }
};

TEST_P(SandboxStoreTest, APurchaseIsConsumedOnceAndOnlyByItsAccount) {
    GetServices().GetTitleData().Set(
        "Store", R"({"_chipProducts":[{"_productId":"p1","_value":1000,"_price":"$1"},{"_value":5}]})");
    SandboxStore store(GetStorage(), GetServices().GetTitleData());
    // An ASSERT, because the next line indexes the first product and must not run on an empty
    // list.
    ASSERT_EQ(store.Products().size(), 1u) << "an entry without an id is not for sale";
    EXPECT_EQ(store.Products()[0].value, 1000);

    const Session ann = Player("sandbox-store-device-ann");
    const Session bob = Player("sandbox-store-device-bob");
    EXPECT_TRUE(store.Purchase(ann, "p1", SandboxOutcome::Cancelled).empty());
    EXPECT_TRUE(store.Purchase(ann, "p1", SandboxOutcome::Failed).empty());
    // The outcome asks for success, but p2 is not in the product list, so the purchase is refused
    // before it leaves anything pending.
    EXPECT_EQ(CodeOf([&] { store.Purchase(ann, "p2", SandboxOutcome::Purchased); }), ErrorCode::NotFound);
    EXPECT_TRUE(store.Pending(ann).empty()) << "nothing is left of a cancelled or failed purchase";

    const auto made = store.Purchase(ann, "p1", SandboxOutcome::Purchased);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(store.Pending(ann).size(), 1u);
    EXPECT_TRUE(store.Pending(bob).empty());
    // Bob gives a real transaction id and still gets NotFound. Ann's consume right after shows
    // that his attempt did not use the purchase up.
    EXPECT_EQ(CodeOf([&] { store.Consume(bob, made[0].transactionId); }), ErrorCode::NotFound);
    const auto first = store.Consume(ann, made[0].transactionId);
    EXPECT_TRUE(first.consumed);
    EXPECT_EQ(first.coins, Coins(ann));
    // A second consume of the same id is an ordinary answer, not an error: a caller that lost the
    // first reply can ask again and still learn the balance.
    const auto replay = store.Consume(ann, made[0].transactionId);
    EXPECT_FALSE(replay.consumed) << "a replay consumes nothing";
    EXPECT_EQ(replay.coins, first.coins) << "and credits nothing";
    EXPECT_TRUE(store.Pending(ann).empty());
    EXPECT_EQ(Coins(bob), 0);
}

TEST_P(SandboxStoreTest, AConsumeCreditsTheAccountOnceEvenWhenTwoRace) {
    GetServices().GetTitleData().Set("Store", R"({"_chipProducts":[{"_productId":"p1","_value":1000}]})");
    SandboxStore& store = GetServices().GetStore();
    const Session ann = Player("sandbox-store-device-race");
    // Starting from a known 5000 lets the final sum show a lost credit as well as a doubled one.
    SetCoins(ann, 5000);
    for (int round = 0; round < 8; ++round) {
        const auto made = store.Purchase(ann, "p1", SandboxOutcome::Purchased);
        std::atomic<int> consumed = 0;
        std::vector<std::thread> threads;
        // Both threads consume the same transaction, and each adds 1 if its own call did the
        // consuming. A sum of 2 would mean a double spend, and 0 that neither call took it.
        for (int i = 0; i < 2; ++i)
            threads.emplace_back(
                [&] { consumed += store.Consume(ann, made[0].transactionId).consumed ? 1 : 0; });
        // The threads hold references to made and consumed, which end with the round, so both must
        // be joined before the count is read.
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(consumed, 1);
    }
    EXPECT_EQ(Coins(ann), 5000 + 8 * 1000);

    // The price list changing later does not change what a purchase made before grants; a purchase
    // the device already counted adds nothing; a balance at the top stays there.
    const auto made = store.Purchase(ann, "p1", SandboxOutcome::Purchased);
    // All three purchases are made while p1 is worth 1000; the list drops to 7 before the first of
    // them is consumed, and 13000 still becomes 14000.
    const auto counted = store.Purchase(ann, "p1", SandboxOutcome::Purchased);
    const auto top = store.Purchase(ann, "p1", SandboxOutcome::Purchased);
    GetServices().GetTitleData().Set("Store", R"({"_chipProducts":[{"_productId":"p1","_value":7}]})");
    EXPECT_EQ(store.Consume(ann, made[0].transactionId).coins, 5000 + 9 * 1000);
    // With credit off the transaction is consumed but the balance stays at 14000.
    EXPECT_EQ(store.Consume(ann, counted[0].transactionId, {.credit = false}).coins, 5000 + 9 * 1000);
    // Leaves room for 647 coins: adding 1000 would give 2147484000, so the balance stops at
    // 2147483647.
    SetCoins(ann, 2147483000);
    EXPECT_EQ(store.Consume(ann, top[0].transactionId).coins, 2147483647);
}

TEST_P(SandboxStoreTest, AConsumeWithASequenceTurnsAwayAnOlderChipWrite) {
    GetServices().GetTitleData().Set("Store", R"({"_chipProducts":[{"_productId":"p1","_value":1000}]})");
    SandboxStore& store = GetServices().GetStore();
    const Session ann = Player("sandbox-store-device-sequence");
    auto& players = GetServices().GetPlayers();
    // The sequence runs 1 for this write, 3 for the consume, then 2 and 4. The write numbered 2
    // arrives after 3 was recorded and is refused, so its stale 5000 cannot wipe out the purchase;
    // 4 is newer and is taken.
    EXPECT_TRUE(players.UpdateStatistics(ann, {{"Coins", 5000}}, 1));
    const auto made = store.Purchase(ann, "p1", SandboxOutcome::Purchased);
    EXPECT_EQ(store.Consume(ann, made[0].transactionId, {.sequence = 3}).coins, 6000);
    EXPECT_FALSE(players.UpdateStatistics(ann, {{"Coins", 5000}}, 2)) << "sent before the consume";
    EXPECT_EQ(Coins(ann), 6000);
    EXPECT_TRUE(players.UpdateStatistics(ann, {{"Coins", 6500}}, 4));
}

INSTANTIATE_TEST_SUITE_P(Storage, SandboxStoreTest,
                         ::testing::Values(Tavrin::Services::StorageDialect::SQLite,
                                           Tavrin::Services::StorageDialect::PostgreSQL),
                         Tavrin::Testing::DialectName);

}  // namespace
