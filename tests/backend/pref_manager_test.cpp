/*
 * Checks PrefManager's typed reads and writes against the preference store and protected store of
 * a world. The fixture gives that world a fixed clock and enters it with a scope, so the static
 * PrefManager calls and the `world` member reach the same stores. Tests write through one side and
 * read through the other, which pins the stored form as well as the returned value. The password
 * tests watch the secret move between the two stores, and the last test runs with no world at all.
 */
#include "backend/pref_manager.h"

#include <gtest/gtest.h>

#include "backend/date_ticks.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/protected_store.h"
#include "platform/engine/world.h"

namespace {

class PrefManagerTest : public ::testing::Test {
  protected:
    PrefManagerTest() : world(Engine::WorldOptions{.quietLog = true}), scope(world) {
        world.GetLog().KeepHistory(20);
        // The local time stands still at 20000 days, so two reads of the clock give the same value
        // and date defaults can be compared with `now` exactly.
        world.GetClock().SetLocalTimeSource(
            [] { return Engine::Clock::LocalTime(std::chrono::hours(24 * 20000)); });
    }
    Engine::PreferenceStore& Prefs() { return world.Prefs(); }

    // `world` is declared before `scope`, which is built from it, so the scope is also left before
    // the world is destroyed.
    Engine::World world;
    Engine::World::Scope scope;
};

// Holds nothing and reports failure for each write and delete, like a device without usable
// protected storage.
class RefusingProtectedStore : public Engine::ProtectedStore {
  public:
    std::optional<std::string> Get(const std::string&) override { return std::nullopt; }
    bool Set(const std::string&, const std::string&) override { return false; }
    bool Delete(const std::string&) override { return false; }
    std::string Kind() const override { return "refusing"; }
};

TEST_F(PrefManagerTest, EveryKeyHasItsDefaultOnAFreshDevice) {
    const std::int64_t now = DateTicks::Now();
    EXPECT_EQ(PrefManager::LastLogInMethod(), 0);
    EXPECT_EQ(PrefManager::LastEmail(), "");
    EXPECT_EQ(PrefManager::LastPassword(), "");
    EXPECT_EQ(PrefManager::TitleData("RoomInfos"), "");
    EXPECT_EQ(PrefManager::Coins(), 100000);
    EXPECT_EQ(PrefManager::AvatarUrl(), "");
    EXPECT_EQ(PrefManager::SelectedAvatar(), -1);
    EXPECT_EQ(PrefManager::Token(), "");
    EXPECT_TRUE(PrefManager::FirstTime());
    EXPECT_TRUE(PrefManager::IncludeEight());
    EXPECT_FALSE(PrefManager::SoundEnabled());
    EXPECT_EQ(PrefManager::LastRewardTime(), 0);
    EXPECT_EQ(PrefManager::TodayCreditCoins(), 0);
    EXPECT_EQ(PrefManager::LastDayComplete(), 0);
    EXPECT_EQ(PrefManager::ProgressDate(), now);
    EXPECT_EQ(PrefManager::FirstDayComplete(), now);
    EXPECT_EQ(PrefManager::LastDayCollect(), now - DateTicks::PER_DAY);
    EXPECT_EQ(PrefManager::CompleteDays(), 0);
    // Reading a default stores nothing.
    EXPECT_EQ(Prefs().Serialize(), Engine::PreferenceStore().Serialize());
}

TEST_F(PrefManagerTest, StoredForms) {
    PrefManager::SetBool("FirstTime", false);
    PrefManager::SetSoundEnabled(true);
    // The fallback -7 is neither 0 nor 1, so a key that was never written cannot pass for a stored
    // false or true.
    EXPECT_EQ(Prefs().GetInt("FirstTime", -7), 0);
    EXPECT_EQ(Prefs().GetInt("SoundEnabled", -7), 1);
    EXPECT_FALSE(PrefManager::FirstTime());
    EXPECT_TRUE(PrefManager::SoundEnabled());
    Prefs().SetInt("IncludeEight", 2);  // only a stored 1 is true
    EXPECT_FALSE(PrefManager::IncludeEight());

    // This value does not fit a 32-bit integer; longs are kept as decimal text, and the digits
    // have to survive the round trip.
    PrefManager::SetLastDayComplete(638396640000000000);
    EXPECT_EQ(Prefs().GetString("LastDayComplete"), "638396640000000000");
    EXPECT_EQ(PrefManager::LastDayComplete(), 638396640000000000);
    PrefManager::SetLong("x", -42);
    EXPECT_EQ(PrefManager::GetLong("x", 5), -42);

    PrefManager::SetToken("");
    EXPECT_FALSE(Prefs().HasKey("Token"));
    PrefManager::SetToken("abc");
    EXPECT_EQ(PrefManager::Token(), "abc");

    PrefManager::SetTitleData("Store", "{}");
    EXPECT_EQ(Prefs().GetString("TitleData_Store"), "{}");
}

TEST_F(PrefManagerTest, DamagedLongTextReadsAsTheDefault) {
    // The whole text has to be one number in range: "12a" must not read as 12, the leading space
    // in " 12" is refused, and twenty nines exceed the largest 64-bit value, which has nineteen
    // digits.
    for (const char* text : {"", "12a", "abc", " 12", "99999999999999999999", "1.5"}) {
        Prefs().SetString("LastRewardTime", text);
        EXPECT_EQ(PrefManager::LastRewardTime(), 0) << text;
    }
    Prefs().SetInt("LastRewardTime", 12);  // not text at all
    EXPECT_EQ(PrefManager::LastRewardTime(), 0);
}

TEST_F(PrefManagerTest, PasswordLivesInTheProtectedStoreOnly) {
    EXPECT_TRUE(PrefManager::SetLastPassword("s3cret"));
    EXPECT_FALSE(Prefs().HasKey("LastPassword"));
    EXPECT_EQ(world.Protected().Get("LastPassword").value_or(""), "s3cret");
    EXPECT_EQ(PrefManager::LastPassword(), "s3cret");
}

TEST_F(PrefManagerTest, PasswordInThePlainStoreIsUsedThenMoved) {
    Prefs().SetString("LastPassword", "old-plain");
    // This read has a side effect: it returns the plain password and also moves it, so the second
    // read below is answered from the protected store.
    EXPECT_EQ(PrefManager::LastPassword(), "old-plain");
    EXPECT_FALSE(Prefs().HasKey("LastPassword"));
    EXPECT_EQ(world.Protected().Get("LastPassword").value_or(""), "old-plain");
    EXPECT_EQ(PrefManager::LastPassword(), "old-plain");
}

TEST_F(PrefManagerTest, PasswordStaysInThePlainStoreWhenTheProtectedStoreRefusesIt) {
    // The store is replaced before the first read, because that read is what tries the move. The
    // plain copy may be deleted only after the protected store has accepted the password.
    world.SetProtected(std::make_unique<RefusingProtectedStore>());
    Prefs().SetString("LastPassword", "old-plain");
    EXPECT_EQ(PrefManager::LastPassword(), "old-plain");
    EXPECT_EQ(Prefs().GetString("LastPassword"), "old-plain");  // not lost
    EXPECT_TRUE(world.GetLog().Contains("Password Not Protected"));
    // Setting a new password that is refused still removes the old plain one, so a later read
    // cannot return a password that has been replaced.
    EXPECT_FALSE(PrefManager::SetLastPassword("new"));
    EXPECT_FALSE(Prefs().HasKey("LastPassword"));  // never written in plain
}

TEST_F(PrefManagerTest, ClearDeletesEveryKeyAndThePassword) {
    PrefManager::SetCoins(5);
    PrefManager::SetLastPassword("pw");
    PrefManager::Clear();
    EXPECT_EQ(PrefManager::Coins(), 100000);
    EXPECT_EQ(PrefManager::LastPassword(), "");
}

TEST(PrefManagerWithoutWorld, IsAProgrammingError) {
    EXPECT_THROW(PrefManager::Coins(), Engine::InvalidOperation);
}

}  // namespace
