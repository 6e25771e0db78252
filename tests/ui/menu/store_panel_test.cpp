/*
 * Tests the store panel from the product tiles down to the chips that reach the balance. The
 * fixture connects an in-process purchase service and a purchaser to one client and builds the
 * panel, but leaves starting the purchaser and logging in to the tests, so they can look at the
 * states before each. A purchase runs from a tile click through the panel, which reports it as
 * Buying until an answer comes and writes the outcome in its status line.
 */
#include "ui/menu/store_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/backend_manager.h"
#include "backend/purchaser.h"
#include "backend/resource_manager.h"
#include "platform/backend/in_process_backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/purchases/in_process_purchases.h"
#include "tests/backend/backend_fixture.h"
#include "ui/menu/store_panel_scene.h"
#include "ui/menu/store_tile_ui.h"

namespace {

using Tavrin::Testing::Adapter;
using Tavrin::Testing::TestClient;

class StorePanelTest : public Tavrin::Testing::BackendFixture {
  protected:
    // The order matters: the scope is opened before the static product lookup, and the service is
    // registered before the purchaser and panel are made.
    void SetUp() override {
        BackendFixture::SetUp();
        client = &NewClient();
        world = client->world.get();
        scope.emplace(*world);
        // The ticket lambda uses this pointer each time a ticket is asked for, so the inner
        // backend must be an InProcessBackend and outlive those requests.
        auto* inner = dynamic_cast<InProcessBackend*>(&client->backend->Inner());
        world->SetService<PurchaseService>(std::make_shared<InProcessPurchases>(
            world->Queue(), _server->GetServices(), [inner] { return inner->Ticket(); }));
        std::vector<std::string> ids;
        for (const auto& product : ResourceManager::Products())
            ids.push_back(product.ProductId());
        client->resources->SetPurchaser(std::make_unique<Purchaser>(*world, ids, std::vector<std::string>{}));
        panel = Menu::BuildStorePanel(*world->CreateObject("Menu"));
    }
    void TearDown() override {
        scope.reset();
        BackendFixture::TearDown();
    }
    // The cast holds because SetUp installed a Purchaser; Init is left to the caller.
    Purchaser& Buyer() { return *dynamic_cast<Purchaser*>(client->resources->Purchaser()); }
    Engine::Text* Text(Engine::GameObject& o, const std::string& name) {
        return o.FindChild(name)->GetComponent<Engine::Text>();
    }
    void LogIn() {
        bool done = false;
        client->manager->LogInAsGuest("Sam", [&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil(*client, [&] { return done; }));
    }

    TestClient* client = nullptr;
    Engine::World* world = nullptr;
    StorePanel* panel = nullptr;
    std::optional<Engine::World::Scope> scope;
};

TEST_P(StorePanelTest, TilesShowTheirProductAndATileWithoutOneHides) {
    panel->Show(false, nullptr);
    Settle(*client);
    ASSERT_EQ(panel->Tiles().size(), 4u);
    StoreTileUI& third = *panel->Tiles()[2].Get();
    EXPECT_EQ(third.Product()->ProductId(), "chips_1m");
    EXPECT_EQ(Text(third.GetGameObject(), "ChipsTxt")->text, "1 M");
    // Before the store has answered, the configured price; then the store's own.
    Engine::Text* price = Text(*third.GetGameObject().FindChild("BuyButton"), "Text");
    EXPECT_EQ(price->text, "$6.99");
    // Started only now, so the check above sees the price shown without an answer from the store.
    Buyer().Init();
    ASSERT_TRUE(RunUntil(*client, [&] { return Buyer().Initialized(); }));
    EXPECT_EQ(ResourceManager::GetPriceForProduct("chips_1m"), "$6.99");

    Engine::GameObject* extra = world->CreateObject("Extra");
    auto* missing = extra->AddComponent<StoreTileUI>();
    // Product positions count from 0, so 4 asks for a fifth product where the panel has four
    // tiles.
    missing->SetParts(4, nullptr, nullptr);
    Settle(*client);
    EXPECT_FALSE(extra->ActiveSelf()) << "no fifth product";
}

TEST_P(StorePanelTest, ADoubleTapBuysOnceAndAFailureIsShownInRed) {
    Buyer().Init();
    ASSERT_TRUE(RunUntil(*client, [&] { return Buyer().Initialized(); }));
    panel->Show(false, nullptr);
    StoreTileUI* first = panel->Tiles()[0].Get();
    Engine::Text* status = Text(*panel->GetGameObject().FindChild("Window"), "StatusTxt");

    first->OnPointerClick();  // not logged in
    // Buying turns false after a refusal as well as after a success, so it marks the end of an
    // attempt and the status tells which it was.
    ASSERT_TRUE(RunUntil(*client, [&] { return !panel->Buying("chips_100k"); }));
    EXPECT_EQ(status->text, Purchaser::LOG_IN_FIRST);
    EXPECT_GT(status->color.r, status->color.g) << "in red";

    LogIn();
    // Moves time on by a second so that the next click is not taken for the rest of a double click
    // on the refused attempt.
    world->Tick(1.0);
    const int before = ResourceManager::Coins();
    first->OnPointerClick();
    first->OnPointerClick();
    // Checked before the client runs again, so the status still shows the purchase under way.
    EXPECT_EQ(status->text, StorePanel::BUYING);
    ASSERT_TRUE(RunUntil(*client, [&] { return !panel->Buying("chips_100k"); }));
    // Lets a second purchase, had one been started, reach the balance before it is compared: two
    // would give before + 200000.
    Settle(*client);
    EXPECT_EQ(ResourceManager::Coins(), before + 100000);
    EXPECT_EQ(status->Shown(), "+100 K chips. Thank you!");

    // The rest of a double click that came after a fast answer buys nothing either.
    first->OnPointerClick();
    // False straight after the click, so no purchase was even begun.
    EXPECT_FALSE(panel->Buying("chips_100k"));
    Settle(*client);
    EXPECT_EQ(ResourceManager::Coins(), before + 100000);

    // The panel closed before the answer: the chips still arrive, once.
    world->Tick(1.0);
    first->OnPointerClick();
    panel->Hide(false, nullptr);
    Settle(*client);
    ASSERT_TRUE(RunUntil(*client, [&] { return !panel->Buying("chips_100k"); }));
    // Counted from the same starting balance: 100000 from the first purchase and 100000 from the
    // one whose panel was closed.
    EXPECT_EQ(ResourceManager::Coins(), before + 200000);
}

INSTANTIATE_TEST_SUITE_P(InProcess, StorePanelTest, ::testing::Values(Adapter::InProcess),
                         Tavrin::Testing::AdapterName);

}  // namespace
