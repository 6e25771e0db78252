/*
 * Runs purchases from ResourceManager::BuyProduct through Purchaser and a purchase adapter to the
 * server's sandbox store, once in process and once over HTTP. Client() builds a client and puts a
 * FlakyPurchases wrapper in front of the real adapter, so a test can break the consume step before
 * or after the server has handled it. Tests then compare the chips on the device, the rows of the
 * server's store_purchases table and the CREDITED_PURCHASES preference. Client() has to run first,
 * because Buyer and `flaky` rely on what it sets up, and a purchase succeeds only after LogIn. A
 * second LogIn shows which chips the account itself holds.
 */
#include "backend/purchaser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/backend/http_backend.h"
#include "platform/backend/in_process_backend.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/world.h"
#include "platform/purchases/http_purchases.h"
#include "platform/purchases/in_process_purchases.h"
#include "services/server_services.h"
#include "services/sessions.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"
#include "services/store/sandbox_store.h"
#include "tests/backend/backend_fixture.h"

namespace {

using Tavrin::Testing::Adapter;
using Tavrin::Testing::TestClient;

// Forwards to the real adapter; can lose the consume on its way to the server (a server that goes
// away right after the purchase) or its answer on the way back.
class FlakyPurchases : public PurchaseService {
  public:
    explicit FlakyPurchases(std::shared_ptr<PurchaseService> inner) : _inner(std::move(inner)) {}
    bool consumeFails = false;
    bool consumeAnswerLost = false;
    // Counts the purchases that get as far as the adapter, so a test can tell one that Purchaser
    // turned away or joined to another from one that was sent.
    int purchases = 0;
    void GetProducts(Completed<std::vector<PurchaseProduct>> completed) override {
        _inner->GetProducts(std::move(completed));
    }
    void Purchase(const std::string& productId, Completed<PurchaseResult> completed) override {
        ++purchases;
        // Tests set the outcome on this wrapper, so it is handed to the inner adapter before each
        // purchase; otherwise the inner one would go on with its own.
        _inner->SetSandboxOutcome(_sandboxOutcome);
        _inner->Purchase(productId, std::move(completed));
    }
    void GetPending(Completed<std::vector<PurchaseRecord>> completed) override {
        _inner->GetPending(std::move(completed));
    }
    void Consume(const std::string& transactionId, const ConsumeRequest& request,
                 Completed<ConsumeResult> completed) override {
        const BackendError lost{"ConnectionError", "Cannot reach the server."};
        // The error is given at once, inside this call, and the server never hears of the consume:
        // its row stays at consumed = 0. This flag wins when both are set.
        if (consumeFails)
            return completed(lost, {});
        // The server does the whole consume, but its result is dropped and the caller sees a
        // connection error even after a success.
        if (consumeAnswerLost)
            return _inner->Consume(transactionId, request,
                                   [completed, lost](const auto&, const auto&) { completed(lost, {}); });
        _inner->Consume(transactionId, request, std::move(completed));
    }

  private:
    std::shared_ptr<PurchaseService> _inner;
};

class PurchaserTest : public Tavrin::Testing::BackendFixture {
  protected:
    // The adapter goes with its world, which cuts its way back to the world's queue.
    void TearDown() override {
        flaky.reset();
        BackendFixture::TearDown();
    }
    // A client with the sandbox store of the test's adapter (or of a server at `url`).
    TestClient& Client(std::vector<std::string> products = {"chips_100k", "chips_500k", "chips_1m",
                                                            "chips_5m"},
                       std::string url = "") {
        TestClient& client = NewClient();
        Engine::World& world = *client.world;
        BackendService* inner = &client.backend->Inner();
        // The ticket is asked for through a function because Client() runs before the log-in; a
        // string taken here would not follow the later session. The function borrows `inner`, so
        // the client's backend has to outlive the adapter.
        std::function<std::string()> ticket = [inner] {
            if (auto* http = dynamic_cast<HttpBackend*>(inner))
                return http->Ticket();
            // The suite has two adapters and both are handled here; a third kind of backend needs
            // its own branch before this cast.
            return dynamic_cast<InProcessBackend*>(inner)->Ticket();
        };
        std::shared_ptr<PurchaseService> real;
        if (GetParam() == Adapter::Http)
            real =
                std::make_shared<HttpPurchases>(world.Queue(), _web, url.empty() ? ServerUrl() : url, ticket);
        else
            real = std::make_shared<InProcessPurchases>(world.Queue(), _server->GetServices(), ticket);
        flaky = std::make_shared<FlakyPurchases>(real);
        // The wrapper is in the world before Init runs, so whatever Init asks of the purchase
        // service already goes through it.
        world.SetService<PurchaseService>(flaky);
        client.resources->SetPurchaser(
            std::make_unique<Purchaser>(world, std::move(products), std::vector<std::string>{}));
        Engine::World::Scope scope(world);
        Buyer(client).Init();
        // Initialisation may finish some ticks later; waiting here lets each test buy straight
        // after Client().
        EXPECT_TRUE(RunUntil(client, [&] { return Buyer(client).Initialized(); }));
        return client;
    }
    // Needs the Purchaser that Client() installed, since the cast is used without a check.
    static Purchaser& Buyer(TestClient& client) {
        return *dynamic_cast<Purchaser*>(client.resources->Purchaser());
    }

    void LogIn(TestClient& client) {
        Engine::World::Scope scope(*client.world);
        bool done = false;
        client.manager->LogInAsGuest("Pat", [&](const auto& error) {
            EXPECT_FALSE(error);
            done = true;
        });
        // A failed ASSERT leaves only this helper; the test that called it carries on with its
        // next line.
        ASSERT_TRUE(RunUntil(client, [&] { return done; }));
    }

    // Buys and waits for the answer.
    bool Buy(TestClient& client, const std::string& id) {
        Engine::World::Scope scope(*client.world);
        // An empty optional means no answer yet, which a plain bool could not tell from a refusal.
        // If the wait runs out, the expectation below fails and the result counts as false.
        std::optional<bool> answer;
        ResourceManager::BuyProduct(id, [&](bool ok) { answer = ok; });
        EXPECT_TRUE(RunUntil(client, [&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    // `where` is a complete SQL condition, so "1 = 1" counts the whole table. A COUNT query yields
    // one row even when nothing matches, which is why at(0) holds for an empty table.
    std::int64_t Rows(const std::string& where) {
        std::int64_t count = 0;
        _server->GetServices().GetStorage().Read([&](Tavrin::Services::StorageTransaction& tx) {
            count = tx.Query("SELECT COUNT(*) FROM store_purchases WHERE " + where).at(0).Int(0);
        });
        return count;
    }

    // Settled: nothing left to confirm, and the backend holds the device's chips.
    bool Confirmed(TestClient& client) {
        // Both conditions are needed: the list of credited ids can be empty while a chip write is
        // still on its way to the server.
        return RunUntil(client, [&] {
            return client.world->Prefs().GetString(Purchaser::CREDITED_PURCHASES).empty() &&
                   !client.manager->Coins().InFlight();
        });
    }

    std::shared_ptr<FlakyPurchases> flaky;
};

TEST_P(PurchaserTest, ASandboxPurchaseIsCreditedOnceAndKeptByTheAccount) {
    TestClient& client = Client();
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    EXPECT_EQ(ResourceManager::GetPriceForProduct("chips_500k"), "$3.99");
    const int before = ResourceManager::Coins();
    ASSERT_TRUE(Buy(client, "chips_500k"));
    EXPECT_EQ(ResourceManager::Coins(), before + 500000);
    ASSERT_TRUE(Confirmed(client));
    EXPECT_EQ(Rows("consumed = 1"), 1);
    // The server has acknowledged the new total, not just the device: both sides agree once
    // Confirmed returns.
    EXPECT_EQ(client.manager->Coins().Acknowledged(), before + 500000);

    // The next log-in reads the account's chips: the bought ones are there.
    LogIn(client);
    EXPECT_EQ(ResourceManager::Coins(), before + 500000);
}

TEST_P(PurchaserTest, ADoubleTapBuysAndCreditsOnce) {
    TestClient& client = Client();
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    const int before = ResourceManager::Coins();
    // One entry per tap: both callers have to be answered, although they share one purchase.
    std::vector<bool> answers;
    ResourceManager::BuyProduct("chips_100k", [&](bool ok) { answers.push_back(ok); });
    // Nothing runs the queue between the two calls. The second tap joins the first, so the chips
    // rise by 100000 and not by 200000.
    ResourceManager::BuyProduct("chips_100k", [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(RunUntil(client, [&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(flaky->purchases, 1);
    EXPECT_EQ(ResourceManager::Coins(), before + 100000);
    EXPECT_TRUE(Confirmed(client));
}

TEST_P(PurchaserTest, CancelledFailedOrLoggedOutPurchasesCreditNothingAndALaterOneSucceeds) {
    TestClient& client = Client();
    Engine::World::Scope scope(*client.world);
    const int start = ResourceManager::Coins();
    EXPECT_FALSE(Buy(client, "chips_100k")) << "no log-in";
    EXPECT_EQ(Buyer(client).LastError(), Purchaser::LOG_IN_FIRST);
    // Without a log-in the purchaser refuses by itself: the adapter was not called, so there is no
    // server state to clean up.
    EXPECT_EQ(flaky->purchases, 0);
    EXPECT_EQ(ResourceManager::Coins(), start);

    LogIn(client);
    const int before = ResourceManager::Coins();
    struct Case {
        PurchaseOutcome outcome;
        const char* message;
    };
    // Each outcome must leave its own message in LastError, because the answer to the caller is a
    // plain false in both cases.
    for (const Case c : {Case{PurchaseOutcome::Cancelled, Purchaser::CANCELLED},
                         Case{PurchaseOutcome::Failed, Purchaser::FAILED}}) {
        flaky->SetSandboxOutcome(c.outcome);
        EXPECT_FALSE(Buy(client, "chips_1m")) << c.message;
        EXPECT_EQ(Buyer(client).LastError(), c.message);
    }
    EXPECT_FALSE(Buy(client, "chips_unknown"));
    EXPECT_EQ(ResourceManager::Coins(), before);
    // Counts consumed and unconsumed rows alike: a cancelled, failed or unknown purchase must
    // leave no record that a later FinishPending could turn into chips.
    EXPECT_EQ(Rows("1 = 1"), 0);

    // The wrapper keeps the last outcome it was given, which is Failed after the loop, so it has
    // to be set back before the purchase that should succeed.
    flaky->SetSandboxOutcome(PurchaseOutcome::Purchased);
    EXPECT_TRUE(Buy(client, "chips_1m"));
    EXPECT_EQ(ResourceManager::Coins(), before + 1000000);
}

TEST_P(PurchaserTest, BoughtChipsSurviveAGameThatQuitsBeforeItsChipWrite) {
    TestClient& client = Client();
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    const int before = ResourceManager::Coins();
    client.backend->holdStatistics = true;  // no chip write of the game lands from here on
    ASSERT_TRUE(Buy(client, "chips_500k"));
    EXPECT_EQ(ResourceManager::Coins(), before + 500000);
    // Checked without a further wait: by the time Buy answers true, the server has already
    // consumed the purchase.
    EXPECT_EQ(Rows("consumed = 1"), 1);

    // The game is gone before anything else reached the server; the next log-in reads the chips.
    LogIn(client);
    Settle(client);
    // Statistic writes are still held here, so the 500000 chips can only have reached the account
    // through the consume itself.
    EXPECT_EQ(ResourceManager::Coins(), before + 500000);
    EXPECT_TRUE(client.world->Prefs().GetString(Purchaser::CREDITED_PURCHASES).empty());
}

TEST_P(PurchaserTest, AConsumeWhoseAnswerIsLostIsAskedAgainAndCreditedOnce) {
    TestClient& client = Client();
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    const int before = ResourceManager::Coins();
    flaky->consumeAnswerLost = true;  // the server credits, the answer never arrives
    EXPECT_FALSE(Buy(client, "chips_100k"));
    EXPECT_EQ(Buyer(client).LastError(), Purchaser::ARRIVES_LATER);
    EXPECT_EQ(Rows("consumed = 1"), 1);
    // The two sides differ at this point: the server has credited the purchase, while the device
    // still shows the old total because it got no confirmation.
    EXPECT_EQ(ResourceManager::Coins(), before);

    flaky->consumeAnswerLost = false;
    // Asks for a purchase the server has already consumed. The repeated consume has to report it
    // as done, so that the device catches up without a second credit on the account.
    Buyer(client).FinishPending();
    ASSERT_TRUE(RunUntil(client, [&] { return ResourceManager::Coins() == before + 100000; }));
    // A chip write of the game now cannot take the purchase away again.
    ResourceManager::EarnCoins(-1000);
    ASSERT_TRUE(Confirmed(client));
    LogIn(client);
    // 100000 bought less the 1000 spent leaves 99000. A chip write computed from the total before
    // the purchase would have left the account at `before` - 1000.
    EXPECT_EQ(ResourceManager::Coins(), before + 99000);
}

TEST_P(PurchaserTest, APurchaseAnOlderVersionCreditedOnTheDeviceIsConsumedWithoutASecondCredit) {
    TestClient& client = Client();
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    auto& services = _server->GetServices();
    // The store is called directly with the player's id, past the Purchaser, so the server gets an
    // unconsumed purchase that the device has not seen.
    Tavrin::Services::Session session{client.manager->PlayerId(), ""};
    const auto made =
        services.GetStore().Purchase(session, "chips_100k", Tavrin::Services::SandboxOutcome::Purchased);
    // What that version left behind: the chips on the device, the id marked as credited.
    ResourceManager::EarnCoins(100000);
    const int credited = ResourceManager::Coins();
    client.world->Prefs().SetString(Purchaser::CREDITED_PURCHASES, made[0].transactionId);

    // The pending id is found among the credited ones, so it is only consumed. The total has to
    // stay at `credited`; a second credit would show as another 100000.
    Buyer(client).FinishPending();
    ASSERT_TRUE(Confirmed(client));
    EXPECT_EQ(Rows("consumed = 1"), 1);
    EXPECT_EQ(ResourceManager::Coins(), credited);
    LogIn(client);
    EXPECT_EQ(ResourceManager::Coins(), credited);
}

TEST_P(PurchaserTest, AnUnconfirmedPurchaseIsFinishedAfterTheNextLogInWithoutASecondCredit) {
    TestClient& client = Client();
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    const int before = ResourceManager::Coins();
    // Unlike a lost answer, this consume never reaches the server, so both sides agree afterwards:
    // no chips, and one row waiting with consumed = 0.
    flaky->consumeFails = true;  // the server goes away after confirming the purchase
    EXPECT_FALSE(Buy(client, "chips_100k"));
    EXPECT_EQ(Buyer(client).LastError(), Purchaser::ARRIVES_LATER);
    Settle(client);
    EXPECT_EQ(ResourceManager::Coins(), before);
    EXPECT_EQ(Rows("consumed = 0"), 1);

    // Back again: the pending purchase, replayed by the store, is finished once.
    flaky->consumeFails = false;
    LogIn(client);
    // Two overlapping calls see the same pending purchase and must credit it once between them.
    Buyer(client).FinishPending();
    Buyer(client).FinishPending();
    ASSERT_TRUE(RunUntil(client, [&] { return ResourceManager::Coins() == before + 100000; }));
    // The wait above ends as soon as the total is reached. Running on until everything has settled
    // gives a wrong second credit time to appear before the exact checks.
    Settle(client);
    EXPECT_EQ(ResourceManager::Coins(), before + 100000);
    EXPECT_EQ(Rows("consumed = 1"), 1);
}

TEST_P(PurchaserTest, APurchaseMadeElsewhereIsCreditedOnceAndAnUnknownProductIsKept) {
    // The client sells three of the four products of the server.
    TestClient& client = Client({"chips_100k", "chips_500k", "chips_1m"});
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    const int before = ResourceManager::Coins();
    // Purchases the store holds from an earlier run that closed before they were credited.
    auto& services = _server->GetServices();
    Tavrin::Services::SandboxStore& store = services.GetStore();
    Tavrin::Services::Session session{client.manager->PlayerId(), ""};
    store.Purchase(session, "chips_500k", Tavrin::Services::SandboxOutcome::Purchased);
    store.Purchase(session, "chips_5m", Tavrin::Services::SandboxOutcome::Purchased);

    Buyer(client).FinishPending();
    Buyer(client).FinishPending();  // twice before the first has settled
    ASSERT_TRUE(RunUntil(client, [&] { return ResourceManager::Coins() == before + 500000; }));
    Settle(client);
    EXPECT_EQ(Rows("product_id = 'chips_500k' AND consumed = 1"), 1);
    EXPECT_EQ(ResourceManager::Coins(), before + 500000);
    // This client does not list chips_5m, so it has no chip amount to credit. Consuming it anyway
    // would use up the purchase with nothing given for it.
    EXPECT_EQ(Rows("product_id = 'chips_5m' AND consumed = 0"), 1) << "kept for a run that sells it";
}

TEST_P(PurchaserTest, AServerThatCannotBeReachedCreditsNothing) {
    if (GetParam() != Adapter::Http)
        GTEST_SKIP() << "only the network can go away";
    TestClient& client = Client();
    LogIn(client);
    Engine::World::Scope scope(*client.world);
    // The store's address stops answering while the game runs.
    client.world->SetService<PurchaseService>(std::make_shared<HttpPurchases>(
        client.world->Queue(), _web, "http://127.0.0.1:1", [] { return "x"; }));
    const int before = ResourceManager::Coins();
    // The service was replaced after Init, so this fails only because the purchaser looks the
    // service up in the world when buying; one remembered from Init would still reach the server.
    EXPECT_FALSE(Buy(client, "chips_100k"));
    // The text is searched for and not compared whole, so the message may carry more around it.
    EXPECT_NE(Buyer(client).LastError().find("Cannot reach the server"), std::string::npos);
    EXPECT_EQ(ResourceManager::Coins(), before);
}

INSTANTIATE_TEST_SUITE_P(Adapters, PurchaserTest, ::testing::Values(Adapter::InProcess, Adapter::Http),
                         Tavrin::Testing::AdapterName);

}  // namespace
