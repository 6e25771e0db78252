#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/fwd.h"

// Typed access to the current world's preference store, and every key the game keeps on the
// device with its type and default. Booleans are the integers 1 and 0; 64-bit values and dates
// (DateTicks) are decimal text. The remembered password is never kept in the plain store: it
// lives in the world's protected store.
//
// Static: it reads the stores of the world whose frame, scene load or Scope runs on this thread
// (Engine::World::Current); without one every member throws InvalidOperation("No world is
// current"). Code holding a world and no current one reads world.Prefs() directly.
class PrefManager {
  public:
    static constexpr const char* LAST_LOG_IN_METHOD = "LastLogInMethod";
    static constexpr const char* LAST_EMAIL = "LastEmail";
    static constexpr const char* LAST_PASSWORD = "LastPassword";
    static constexpr const char* TITLE_DATA_PREFIX = "TitleData_";
    static constexpr const char* COINS = "Coins";
    static constexpr const char* AVATAR_URL = "AvatarUrl";
    static constexpr const char* SELECTED_AVATAR = "SelectedAvatar";
    static constexpr const char* TOKEN = "Token";
    static constexpr const char* FIRST_TIME = "FirstTime";
    static constexpr const char* INCLUDE_EIGHT = "IncludeEight";
    static constexpr const char* SOUND_ENABLED = "SoundEnabled";
    static constexpr const char* LAST_REWARD_TIME = "LastRewardTime";
    static constexpr const char* TODAY_CREDIT_COINS = "TodayCreditCoins";
    static constexpr const char* LAST_DAY_COMPLETE = "LastDayComplete";
    static constexpr const char* PROGRESS_DATE = "ProgressDate";
    static constexpr const char* FIRST_DAY_COMPLETE = "FirstDayComplete";
    static constexpr const char* LAST_DAY_COLLECT = "LastDayCollect";
    static constexpr const char* COMPLETE_DAYS = "CompleteDays";

    static constexpr int DEFAULT_COINS = 100000;
    static constexpr int DEFAULT_SELECTED_AVATAR = -1;

    // --- typed access by key
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defVal = 0);
    static void SetInt(const std::string& key, int value);
    // True only for a stored 1.
    static bool GetBool(const std::string& key, bool def = false);
    static void SetBool(const std::string& key, bool value);
    // def when the key is absent or its text is not a 64-bit decimal integer.
    static std::int64_t GetLong(const std::string& key, std::int64_t def = 0);
    static void SetLong(const std::string& key, std::int64_t value);
    static bool HasKey(const std::string& key);
    // Deletes every key, the remembered password included.
    static void Clear();

    // --- the keys of the game, with their defaults
    static int LastLogInMethod() { return GetInt(LAST_LOG_IN_METHOD, 0); }
    static void SetLastLogInMethod(int method) { SetInt(LAST_LOG_IN_METHOD, method); }
    static std::string LastEmail() { return GetString(LAST_EMAIL, ""); }
    static void SetLastEmail(const std::string& email) { SetString(LAST_EMAIL, email); }
    // A password still found in the plain store is returned, then moved to the protected store
    // and deleted from the plain one (kept there only if the protected store refuses it).
    static std::string LastPassword();
    // False (with a log line) when the protected store cannot keep it; never written in plain.
    static bool SetLastPassword(const std::string& password);

    // The cached title-data text of key; def when none is stored.
    static std::string TitleData(const std::string& key, const std::string& def = "");
    static void SetTitleData(const std::string& key, const std::string& text);

    static int Coins() { return GetInt(COINS, DEFAULT_COINS); }
    static void SetCoins(int coins) { SetInt(COINS, coins); }
    static std::string AvatarUrl() { return GetString(AVATAR_URL, ""); }
    static void SetAvatarUrl(const std::string& url) { SetString(AVATAR_URL, url); }
    static int SelectedAvatar() { return GetInt(SELECTED_AVATAR, DEFAULT_SELECTED_AVATAR); }
    static void SetSelectedAvatar(int index) { SetInt(SELECTED_AVATAR, index); }
    static std::string Token() { return GetString(TOKEN, ""); }
    // An empty token is never stored.
    static void SetToken(const std::string& token);
    static bool FirstTime() { return GetBool(FIRST_TIME, true); }
    static void SetFirstTime(bool value) { SetBool(FIRST_TIME, value); }
    static bool IncludeEight() { return GetBool(INCLUDE_EIGHT, true); }
    static void SetIncludeEight(bool value) { SetBool(INCLUDE_EIGHT, value); }
    static bool SoundEnabled() { return GetBool(SOUND_ENABLED, false); }
    static void SetSoundEnabled(bool value) { SetBool(SOUND_ENABLED, value); }
    static std::int64_t LastRewardTime() { return GetLong(LAST_REWARD_TIME, 0); }
    static void SetLastRewardTime(std::int64_t ticks) { SetLong(LAST_REWARD_TIME, ticks); }
    static int TodayCreditCoins() { return GetInt(TODAY_CREDIT_COINS, 0); }
    static void SetTodayCreditCoins(int coins) { SetInt(TODAY_CREDIT_COINS, coins); }
    static std::int64_t LastDayComplete();
    static void SetLastDayComplete(std::int64_t ticks) { SetLong(LAST_DAY_COMPLETE, ticks); }
    static std::int64_t ProgressDate();
    static void SetProgressDate(std::int64_t ticks) { SetLong(PROGRESS_DATE, ticks); }
    static std::int64_t FirstDayComplete();
    static void SetFirstDayComplete(std::int64_t ticks) { SetLong(FIRST_DAY_COMPLETE, ticks); }
    static std::int64_t LastDayCollect();
    static void SetLastDayCollect(std::int64_t ticks) { SetLong(LAST_DAY_COLLECT, ticks); }
    // Nothing writes it; it reads 0.
    static int CompleteDays() { return GetInt(COMPLETE_DAYS, 0); }

  private:
    static Engine::World& World();
};
