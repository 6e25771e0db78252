/*
 * Checks where title data comes from: text cached in the preferences under "TitleData_" plus the
 * key is used if it parses, and the packaged text stands in if it is absent or damaged. The cache
 * is filled by TitleDataCache::Load, which asks a source for five keys, stores what comes back and
 * hands the fake users to the caller's vector. The tests write the cache directly or script the
 * source, then read the result through the Default() functions or the preferences.
 */
#include <gtest/gtest.h>

#include "backend/fake_users.h"
#include "backend/game_settings.h"
#include "backend/room_infos.h"
#include "backend/royalty_bonus.h"
#include "backend/store.h"
#include "backend/title_data_cache.h"
#include "platform/backend/packaged_title_data.h"
#include "platform/backend/title_data_source.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/world.h"

namespace {

using Tavrin::Model::RoomInfos;
using Tavrin::Model::Store;

// A backend that answers with what the test scripted.
class ScriptedSource : public TitleDataSource {
  public:
    // Handed out unchanged on each call, so one source can serve several fetches. Error and data
    // can be set together to see which one counts.
    Result answer;
    std::vector<std::string> askedFor;
    // Completes before it returns, so a test can check the outcome right after Load() without
    // waiting.
    void GetTitleData(const std::vector<std::string>& keys, Completed completed) override {
        askedFor = keys;
        completed(answer);
    }
};

// Each test gets a world of its own and so starts with nothing cached. The world is declared
// before the scope made from it and therefore outlives it.
class TitleDataTest : public ::testing::Test {
  protected:
    TitleDataTest() : world(Engine::WorldOptions{.quietLog = true}), scope(world) {
        world.GetLog().KeepHistory(20);
    }
    Engine::PreferenceStore& Prefs() { return world.Prefs(); }

    Engine::World world;
    Engine::World::Scope scope;
};

TEST_F(TitleDataTest, FreshDeviceUsesThePackagedDefaults) {
    const auto settings = GameSettings::Default();
    EXPECT_GT(settings.PlayerTurnTime(), 0);
    EXPECT_GT(settings.BankerTurnTime(), 0);
    EXPECT_GT(settings.DailyBonus(), 0);
    const auto rooms = RoomInfos::Default();
    ASSERT_FALSE(rooms.empty());
    EXPECT_EQ(rooms.front().Id(), "room_1");
    for (const auto& room : rooms)
        EXPECT_GT(room.MinBet(), 0) << room.Id();
    EXPECT_FALSE(Store::Default().empty());
    EXPECT_EQ(RoyaltyBonus::Default().size(), 7u);
    // An absent cache entry is the normal state of a new device and must not be logged as damage.
    EXPECT_TRUE(world.GetLog().History().empty());
}

TEST_F(TitleDataTest, PackagedDefaultsAreTheFilesInAssets) {
    for (const char* key : {"GameSettings", "RoomInfos", "Store", "RoyaltyBonus", "FakeUsers"})
        EXPECT_TRUE(PackagedTitleData::Read(key).has_value()) << key;
    // A key that contains a path finds nothing, even though it ends in the valid key Store.
    EXPECT_FALSE(PackagedTitleData::Read("../title_data/Store").has_value());
    EXPECT_FALSE(PackagedTitleData::Read("Nothing").has_value());
}

// The object {} is valid text without rooms, so it gives an empty list and not the packaged rooms.
// The unknown member x in the product is ignored and does not count as damage.
TEST_F(TitleDataTest, CachedTextIsUsedWhenItParsesEvenIfEmpty) {
    Prefs().SetString("TitleData_GameSettings",
                      R"({"_playerTurnTime":7.5,"_dailyBonus":42,"_bankerTurnTime":9})");
    Prefs().SetString("TitleData_RoomInfos", "{}");
    Prefs().SetString("TitleData_Store",
                      R"({"_chipProducts":[{"_productId":"p","_value":5,"_price":"1","x":0}]})");
    EXPECT_FLOAT_EQ(GameSettings::Default().PlayerTurnTime(), 7.5f);
    EXPECT_EQ(GameSettings::Default().DailyBonus(), 42);
    EXPECT_TRUE(RoomInfos::Default().empty());
    ASSERT_EQ(Store::Default().size(), 1u);
    EXPECT_EQ(Store::Default()[0].ProductId(), "p");
    EXPECT_EQ(Store::Default()[0].Value(), 5);
}

TEST_F(TitleDataTest, DamagedCachedTextFallsBackWithALogLine) {
    // Read while the cache is still empty, so these are the packaged values to compare with.
    const auto packaged = GameSettings::Default();
    const auto packagedRooms = RoomInfos::Default();
    // The texts fail in different ways: no JSON, an array in place of an object, a word for a
    // number, a fraction for a whole number, and an object cut short. 1.5 is not rounded to 1; the
    // packaged bonus is used.
    for (const char* text :
         {"not json", "[]", R"({"_playerTurnTime":"fast"})", R"({"_dailyBonus":1.5})", "{"}) {
        Prefs().SetString("TitleData_GameSettings", text);
        EXPECT_EQ(GameSettings::Default().DailyBonus(), packaged.DailyBonus()) << text;
        EXPECT_TRUE(world.GetLog().Contains("Damaged Title Data GameSettings")) << text;
    }
    // The id is a number where text is expected, and this one bad entry turns down the whole
    // cached list.
    Prefs().SetString("TitleData_RoomInfos", R"({"_roomInfos":[{"_id":7}]})");
    EXPECT_EQ(RoomInfos::Default().size(), packagedRooms.size());
    EXPECT_EQ(Prefs().GetString("TitleData_RoomInfos"), R"({"_roomInfos":[{"_id":7}]})");  // left as it was
}

TEST_F(TitleDataTest, LoadCachesWhatTheBackendReturnsAndAppendsFakeUsers) {
    Prefs().SetString("TitleData_RoyaltyBonus", "old");
    ScriptedSource source;
    source.answer.data = {{"Store", R"({"_chipProducts":[]})"},
                          {"FakeUsers", R"({"users":[{"_id":"a","_name":"A","_avatarUrl":"local/1"}]})"}};
    std::vector<Game::User> fakeUsers;
    int completions = 0;
    TitleDataCache::Load(source, fakeUsers, [&](const std::optional<BackendError>& error) {
        EXPECT_FALSE(error.has_value());
        ++completions;
    });
    // The comparison includes the order of the keys, so reordering them in Load() fails here.
    EXPECT_EQ(source.askedFor,
              (std::vector<std::string>{"FakeUsers", "Store", "RoomInfos", "GameSettings", "RoyaltyBonus"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Prefs().GetString("TitleData_Store"), R"({"_chipProducts":[]})");
    EXPECT_EQ(Prefs().GetString("TitleData_RoyaltyBonus"), "old");  // not returned: kept
    ASSERT_EQ(fakeUsers.size(), 1u);
    EXPECT_EQ(fakeUsers[0].Name(), "A");
    EXPECT_EQ(fakeUsers[0].AvatarUrl(), "local/1");

    // A second fetch in the same run appends the same users again.
    TitleDataCache::Load(source, fakeUsers, [](const auto&) {});
    // Load() neither clears the vector nor looks for duplicates; a caller that wants a new list
    // must empty it first.
    EXPECT_EQ(fakeUsers.size(), 2u);
}

TEST_F(TitleDataTest, DamagedFakeUsersAreIgnoredAndTheRestCached) {
    ScriptedSource source;
    source.answer.data = {{"FakeUsers", "{oops"}, {"GameSettings", R"({"_dailyBonus":3})"}};
    // One user is present beforehand, which shows that damaged text neither adds to the list nor
    // empties it.
    std::vector<Game::User> fakeUsers{Game::User()};
    bool ok = false;
    TitleDataCache::Load(source, fakeUsers, [&](const auto& error) { ok = !error; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fakeUsers.size(), 1u);
    EXPECT_EQ(GameSettings::Default().DailyBonus(), 3);
}

// The answer carries both an error and data, and the error wins: "new" is not stored. The
// completion runs first and the log line follows.
TEST_F(TitleDataTest, FailedFetchReportsThenLogsAndChangesNothing) {
    Prefs().SetString("TitleData_Store", "kept");
    ScriptedSource source;
    source.answer.error = BackendError{"ServiceUnavailable", "The backend is down"};
    source.answer.data = {{"Store", "new"}};
    std::vector<Game::User> fakeUsers;
    std::optional<BackendError> reported;
    // Starts as true so that the check below also fails if the completion is not called at all.
    bool loggedBeforeCompletion = true;
    TitleDataCache::Load(source, fakeUsers, [&](const auto& error) {
        reported = error;
        loggedBeforeCompletion = world.GetLog().Contains("Error Load Title Data");
    });
    // With no error reported, value_or gives an empty one, so the test fails on the message
    // instead of reading an empty optional.
    EXPECT_EQ(reported.value_or(BackendError{}).errorMessage, "The backend is down");
    EXPECT_FALSE(loggedBeforeCompletion);
    EXPECT_TRUE(world.GetLog().Contains("Error Load Title Data"));
    EXPECT_EQ(Prefs().GetString("TitleData_Store"), "kept");
    EXPECT_TRUE(fakeUsers.empty());
}

}  // namespace
