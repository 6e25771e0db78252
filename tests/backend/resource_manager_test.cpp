/*
 * Checks the static ResourceManager calls for coins, avatars, tables and products, with small
 * recorders in place of the backend and the purchaser. The fixture registers its backend recorder
 * in the world as PlayerProfileUpdates, so a test can see what would have been sent. Many calls
 * work from the preferences alone, without a manager object; StartManager creates one where the
 * work done at start matters. At start the manager copies the products and builds its purchaser
 * through a factory kept in the world, so a test has to set that factory beforehand.
 */
#include "backend/resource_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "backend/player_profile_updates.h"
#include "backend/purchase_controller.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/world.h"

namespace {

// Logged out until a test says otherwise; the lists keep each value in the order it was sent, so
// an empty list proves that nothing left the device.
class RecordingBackend : public PlayerProfileUpdates {
  public:
    bool loggedIn = false;
    std::vector<int> coins;
    std::vector<std::string> avatars;
    bool IsLogIn() const override { return loggedIn; }
    void UpdatePlayerCoins(int value) override { coins.push_back(value); }
    void UpdatePlayerAvatar(const std::string& url) override { avatars.push_back(url); }
};

// Answers a purchase with true inside the call itself, so tests can check the result without a
// tick. It has a price for one id only; others get nullopt.
class RecordingPurchaser : public PurchaseController {
  public:
    std::vector<std::string> consumables;
    int inits = 0;
    std::vector<std::string> bought;
    void Init() override { ++inits; }
    std::optional<std::string> GetPrice(const std::string& id) override {
        return id == "chips_100k" ? std::optional<std::string>("1,09 €") : std::nullopt;
    }
    void BuyProduct(const std::string& id, std::function<void(bool)> completed) override {
        bought.push_back(id);
        completed(true);
    }
};

class ResourceManagerTest : public ::testing::Test {
  protected:
    ResourceManagerTest() : world(Engine::WorldOptions{.seed = 5, .quietLog = true}), scope(world) {
        world.SetInstance<PlayerProfileUpdates>(&backend);
    }
    ResourceManager* StartManager() {
        auto* manager = world.CreateObject("resources")->AddComponent<ResourceManager>();
        // The component does its start-up work during this tick; before it there are no copied
        // products and no purchaser to look at.
        world.Tick(0.01);
        return manager;
    }
    Engine::PreferenceStore& Prefs() { return world.Prefs(); }

    Engine::World world;
    Engine::World::Scope scope;
    RecordingBackend backend;
};

TEST_F(ResourceManagerTest, CoinWritesClampAtZeroAndRaiseCoinsChanged) {
    std::vector<int> changed;
    auto subscription = ResourceManager::CoinsChanged().Subscribe([&](int v) { changed.push_back(v); });
    EXPECT_EQ(ResourceManager::Coins(), 100000);
    ResourceManager::SetCoins(-50);
    EXPECT_EQ(ResourceManager::Coins(), 0);
    EXPECT_EQ(Prefs().GetInt("Coins", -1), 0);
    ResourceManager::SetCoins(1234);
    // Listeners get the stored value after clamping: the write of -50 is announced as 0.
    EXPECT_EQ(changed, (std::vector<int>{0, 1234}));
    EXPECT_TRUE(backend.coins.empty());  // not logged in: nothing sent
}

TEST_F(ResourceManagerTest, EarnCoinsSaturatesAndNeverGoesBelowZero) {
    struct Case {
        int start;
        int credit;
        int expected;
    };
    // The sum must not wrap around: INT_MAX - 10 plus 100 stops at INT_MAX, and 5 plus INT_MIN
    // stops at 0. The case with credit 0 shows that both events are raised even when the total
    // stays the same.
    const Case cases[] = {
        {300, -500, 0},
        {300, 200, 500},
        {100000, 0, 100000},
        {INT_MAX - 10, 100, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {2000000000, 2000000000, INT_MAX},
        {5, INT_MIN, 0},
        {0, -1, 0},
    };
    for (const auto& c : cases) {
        ResourceManager::SetCoins(c.start);
        std::vector<std::string> raised;
        // Subscribed after SetCoins, so the event of the starting value is not recorded. The
        // handles are declared after `raised` and end with the loop body, before the vector they
        // write to.
        auto changed = ResourceManager::CoinsChanged().Subscribe(
            [&](int v) { raised.push_back("CoinsChanged " + std::to_string(v)); });
        auto earned = ResourceManager::EarnedCoins().Subscribe(
            [&](int v) { raised.push_back("EarnedCoins " + std::to_string(v)); });
        ResourceManager::EarnCoins(c.credit);
        EXPECT_EQ(ResourceManager::Coins(), c.expected) << c.start << " + " << c.credit;
        // CoinsChanged comes first and carries the new total, EarnedCoins follows with the credit
        // as asked for. For 300 and -500 that is "CoinsChanged 0", then "EarnedCoins -500",
        // although only 300 were taken.
        EXPECT_EQ(raised, (std::vector<std::string>{"CoinsChanged " + std::to_string(c.expected),
                                                    "EarnedCoins " + std::to_string(c.credit)}))
            << c.start << " + " << c.credit;
    }
}

TEST_F(ResourceManagerTest, LoggedInWritesAreSentToTheBackend) {
    backend.loggedIn = true;
    // From the default 100000 this comes to -5, so the backend has to receive the clamped 0 and
    // never a negative total.
    ResourceManager::EarnCoins(-100000 - 5);
    ResourceManager::SetAvatarUrl("local/4");
    EXPECT_EQ(backend.coins, (std::vector<int>{0}));
    EXPECT_EQ(backend.avatars, (std::vector<std::string>{"local/4"}));
}

TEST_F(ResourceManagerTest, FirstAvatarReadsChooseAndStoreABuiltInOne) {
    // The first read picks an avatar and stores it; without the store each read could show the
    // player a different one.
    const std::string url = ResourceManager::AvatarUrl();
    EXPECT_TRUE(ResourceManager::GetAvatarByUrl(url).has_value()) << url;
    EXPECT_TRUE(ResourceManager::IsLocalUrl(url));
    EXPECT_EQ(Prefs().GetString("AvatarUrl"), url);
    EXPECT_EQ(ResourceManager::AvatarUrl(), url);

    const int index = ResourceManager::SelectedAvatar();
    EXPECT_GE(index, 0);
    EXPECT_LT(index, ResourceManager::AVATAR_COUNT);
    EXPECT_EQ(Prefs().GetInt("SelectedAvatar", -1), index);
    EXPECT_EQ(ResourceManager::SelectedAvatar(), index);
    Prefs().SetInt("SelectedAvatar", 99);  // only a damaged store holds this
    EXPECT_LT(ResourceManager::SelectedAvatar(), ResourceManager::AVATAR_COUNT);
}

TEST(ResourceManagerUrls, BuiltInAvatarsByUrl) {
    const auto urls = ResourceManager::AvatarUrls();
    ASSERT_EQ(urls.size(), static_cast<std::size_t>(ResourceManager::AVATAR_COUNT));
    EXPECT_EQ(urls[0], "local/0");
    EXPECT_EQ(urls[9], "local/9");
    struct Case {
        const char* url;
        std::optional<int> avatar;
    };
    // The part after the last slash decides, whatever stands before it, and without a slash the
    // whole text counts. It has to be a plain number from 0 to 9: "local/3/" ends in an empty
    // part, "local/3 " has a trailing space and "local/10" is one too high.
    const Case cases[] = {
        {"local/3", 3},
        {"local/0", 0},
        {"local/9", 9},
        {"local/10", std::nullopt},
        {"local/99", std::nullopt},
        {"local/-1", std::nullopt},
        {"local/x", std::nullopt},
        {"local/", std::nullopt},
        {"", std::nullopt},
        {"7", 7},
        {"https://pics.example/a/5", 5},
        {"local/3/", std::nullopt},
        {"local/3 ", std::nullopt},
        {"local/99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceManager::GetAvatarByUrl(c.url), c.avatar) << c.url;
    // Only the beginning of the url counts here, so a web address with "local/" further in is not
    // local, even though GetAvatarByUrl may still find a number at its end.
    EXPECT_TRUE(ResourceManager::IsLocalUrl("local/2"));
    EXPECT_FALSE(ResourceManager::IsLocalUrl("https://pics.example/local/2"));
    EXPECT_FALSE(ResourceManager::IsLocalUrl(""));
}

TEST_F(ResourceManagerTest, TablesById) {
    ASSERT_TRUE(ResourceManager::GetRoomInfoById("room_1").has_value());
    EXPECT_EQ(ResourceManager::GetRoomInfoById("room_1")->Id(), ResourceManager::RoomInfos().front().Id());
    EXPECT_FALSE(ResourceManager::GetRoomInfoById("nowhere").has_value());
    // Stored title data replaces the packaged rooms as a whole and takes effect on the next read,
    // so room_1 is gone. Products behave differently: they are copied once at start.
    Prefs().SetString("TitleData_RoomInfos",
                      R"({"_roomInfos":[{"_id":"x","_name":"X","_chips":10,"_minBet":1}]})");
    EXPECT_EQ(ResourceManager::GetRoomInfoById("x")->Chips(), 10);
    EXPECT_FALSE(ResourceManager::GetRoomInfoById("room_1").has_value());
}

TEST_F(ResourceManagerTest, ProductsAreCopiedOnceAtStartAndThePurchaserIsCreatedForThem) {
    RecordingPurchaser* purchaser = nullptr;
    // The factory has to be in place before StartManager, since the purchaser is made during the
    // first tick.
    world.GetOrCreate<PurchaseController::Factory>() = PurchaseController::Factory{
        [&](std::vector<std::string> consumables, std::vector<std::string> others) {
            EXPECT_TRUE(others.empty());
            auto made = std::make_unique<RecordingPurchaser>();
            made->consumables = std::move(consumables);
            // Ownership goes to the manager with the return value; this plain pointer only watches
            // the object and is good as long as the manager keeps it.
            purchaser = made.get();
            return made;
        }};
    Prefs().SetString("TitleData_Store", R"({"_chipProducts":[{"_productId":"chips_100k","_value":100000},)"
                                         R"({"_productId":"b","_value":7}]})");
    ResourceManager* manager = StartManager();
    ASSERT_NE(purchaser, nullptr);
    EXPECT_EQ(manager->Purchaser(), purchaser);
    EXPECT_EQ(purchaser->consumables, (std::vector<std::string>{"chips_100k", "b"}));
    EXPECT_EQ(purchaser->inits, 1);

    Prefs().SetString("TitleData_Store", R"({"_chipProducts":[]})");
    EXPECT_EQ(ResourceManager::Products().size(), 2u);  // until the next start

    EXPECT_EQ(ResourceManager::GetPriceForProduct("chips_100k").value_or(""), "1,09 €");
    bool bought = false;
    ResourceManager::BuyProduct("b", [&](bool ok) { bought = ok; });
    EXPECT_TRUE(bought);
    EXPECT_EQ(purchaser->bought, (std::vector<std::string>{"b"}));

    // A copy from a reloaded scene removes itself and copies nothing.
    world.CreateObject("copy")->AddComponent<ResourceManager>();
    // The stored product list is empty by now, so a second copy would bring the count to 0. It
    // stays at 2 because the extra component gives way to the first.
    world.Tick(0.01);
    EXPECT_EQ(ResourceManager::Instance(), manager);
    EXPECT_EQ(ResourceManager::Products().size(), 2u);
}

TEST_F(ResourceManagerTest, WithoutAPurchaseControllerPurchasesFail) {
    StartManager();
    EXPECT_EQ(ResourceManager::Products().size(), 4u);  // the packaged store
    EXPECT_FALSE(ResourceManager::GetPriceForProduct("chips_100k").has_value());
    // Both start as the opposite of what is expected, so a callback that never runs fails the
    // test. No tick follows the call: the refusal has to come at once, or a caller would wait for
    // an answer that nobody gives.
    bool answered = false, result = true;
    ResourceManager::BuyProduct("chips_100k", [&](bool ok) {
        answered = true;
        result = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
}

TEST_F(ResourceManagerTest, ListenersMaySubscribeBeforeTheManagerExists) {
    int earned = 0;
    // The event exists independently of the manager object, so a listener that subscribes first is
    // not lost when the manager is created later.
    auto subscription = ResourceManager::EarnedCoins().Subscribe([&](int v) { earned += v; });
    StartManager();
    ResourceManager::EarnCoins(250);
    EXPECT_EQ(earned, 250);
}

}  // namespace
