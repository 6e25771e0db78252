/*
 * Passes strings and integers to the current world's preference store and builds booleans, 64-bit
 * values and dates on those two forms. The password is the exception: it is kept in the protected
 * store, and reading or setting it also clears a plain copy. The world is looked up afresh in each
 * call, so no value is cached here.
 */
#include "backend/pref_manager.h"

#include <charconv>

#include "backend/date_ticks.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/protected_store.h"
#include "platform/engine/world.h"

Engine::World& PrefManager::World() {
    return Engine::World::RequireCurrent();
}

std::string PrefManager::GetString(const std::string& key, const std::string& def) {
    return World().Prefs().GetString(key, def);
}

void PrefManager::SetString(const std::string& key, const std::string& value) {
    World().Prefs().SetString(key, value);
}

int PrefManager::GetInt(const std::string& key, int defVal) {
    return World().Prefs().GetInt(key, defVal);
}

void PrefManager::SetInt(const std::string& key, int value) {
    World().Prefs().SetInt(key, value);
}

bool PrefManager::GetBool(const std::string& key, bool def) {
    return GetInt(key, def ? 1 : 0) == 1;
}

void PrefManager::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool PrefManager::HasKey(const std::string& key) {
    return World().Prefs().HasKey(key);
}

std::int64_t PrefManager::GetLong(const std::string& key, std::int64_t def) {
    // The default goes through the same text form, so an absent key needs no branch of its own: it
    // parses back to def.
    const std::string text = GetString(key, std::to_string(def));
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A damaged text reads as the default rather than stopping the game.
    if (error != std::errc() || end != text.data() + text.size())
        return def;
    return value;
}

void PrefManager::SetLong(const std::string& key, std::int64_t value) {
    SetString(key, std::to_string(value));
}

void PrefManager::Clear() {
    Engine::World& world = World();
    world.Prefs().DeleteAll();
    // The password lives outside the preference store, so DeleteAll alone would leave it behind.
    world.Protected().Delete(LAST_PASSWORD);
}

std::string PrefManager::LastPassword() {
    Engine::World& world = World();
    auto& prefs = world.Prefs();
    if (prefs.HasKey(LAST_PASSWORD)) {
        const std::string password = prefs.GetString(LAST_PASSWORD, "");
        // The plain copy is deleted only once the protected store has accepted the password, so a
        // refusal loses nothing and the next read tries the move again.
        if (world.Protected().Set(LAST_PASSWORD, password)) {
            prefs.DeleteKey(LAST_PASSWORD);
            // Now, not at the end of the frame: the plain text should not stay on disk.
            prefs.Save(world.GetLog());
        } else {
            world.GetLog().Write(
                "Password Not Protected: the protected store refused it; it stays where it was");
        }
        return password;
    }
    return world.Protected().Get(LAST_PASSWORD).value_or("");
}

bool PrefManager::SetLastPassword(const std::string& password) {
    Engine::World& world = World();
    // A leftover plain copy must go first: LastPassword prefers it, so it would return the old
    // password and overwrite the new one in the protected store.
    if (world.Prefs().HasKey(LAST_PASSWORD)) {
        world.Prefs().DeleteKey(LAST_PASSWORD);
        world.Prefs().Save(world.GetLog());
    }
    if (world.Protected().Set(LAST_PASSWORD, password))
        return true;
    world.GetLog().Write("Password Not Protected: the protected store refused it; it is not remembered");
    return false;
}

std::string PrefManager::TitleData(const std::string& key, const std::string& def) {
    return GetString(TITLE_DATA_PREFIX + key, def);
}

void PrefManager::SetTitleData(const std::string& key, const std::string& text) {
    SetString(TITLE_DATA_PREFIX + key, text);
}

void PrefManager::SetToken(const std::string& token) {
    if (!token.empty())
        SetString(TOKEN, token);
}

std::int64_t PrefManager::LastDayComplete() {
    return GetLong(LAST_DAY_COMPLETE, DateTicks::MIN_VALUE);
}

std::int64_t PrefManager::ProgressDate() {
    // This default is computed at each call and not stored, so until a date is set, two reads at
    // different times can differ.
    return GetLong(PROGRESS_DATE, DateTicks::Now(World()));
}

std::int64_t PrefManager::FirstDayComplete() {
    return GetLong(FIRST_DAY_COMPLETE, DateTicks::Now(World()));
}

std::int64_t PrefManager::LastDayCollect() {
    // With nothing stored, the last collection reads as exactly one PER_DAY before now.
    return GetLong(LAST_DAY_COLLECT, DateTicks::Now(World()) - DateTicks::PER_DAY);
}
