/*
 * Fetches the title data records in one request and writes each returned text through PrefManager,
 * where GetTitleDataForKey reads it later. The Load without a world resolves the current one at
 * the call and passes it on, so the answer is stored in the world that asked for it.
 */
#include "backend/title_data_cache.h"

#include "backend/fake_users.h"
#include "backend/game_settings.h"
#include "backend/pref_manager.h"
#include "backend/room_infos.h"
#include "backend/royalty_bonus.h"
#include "backend/store.h"
#include "platform/backend/title_data_source.h"
#include "platform/engine/json_utility.h"
#include "platform/engine/world.h"

const std::vector<std::string>& TitleDataCache::Keys() {
    static const std::vector<std::string> keys{FakeUsers::KEY, Tavrin::Model::Store::KEY,
                                               Tavrin::Model::RoomInfos::KEY, GameSettings::KEY,
                                               RoyaltyBonus::KEY};
    return keys;
}

std::string TitleDataCache::GetTitleDataForKey(const std::string& key, const std::string& def) {
    return PrefManager::TitleData(key, def);
}

void TitleDataCache::UpdateTitleData(const std::string& key, const std::string& value) {
    PrefManager::SetTitleData(key, value);
}

void TitleDataCache::Load(TitleDataSource& source, std::vector<Game::User>& fakeUsers, Completed completed) {
    Load(Engine::World::RequireCurrent(), source, fakeUsers, std::move(completed));
}

void TitleDataCache::Load(Engine::World& world, TitleDataSource& source, std::vector<Game::User>& fakeUsers,
                          Completed completed) {
    // The answer may arrive when another world, or none, is current: it is written to this one.
    source.GetTitleData(Keys(), [&world, &fakeUsers,
                                 completed = std::move(completed)](const TitleDataSource::Result& result) {
        Engine::World::Scope scope(world);
        if (result.error) {
            completed(result.error);
            world.GetLog().Write("Error Load Title Data");
            return;
        }
        // Every entry is cached before the fake users are parsed and the callback runs, so the
        // callback can already read the new records.
        for (const auto& [key, text] : result.data)
            UpdateTitleData(key, text);
        for (const auto& [key, text] : result.data) {
            if (key != FakeUsers::KEY)
                continue;
            // Text that does not parse adds no users, yet it stays cached and the load still
            // completes without an error. Parsed users go behind those already in the list.
            if (auto parsed = Engine::JsonUtility::TryFromJson<FakeUsers>(text))
                fakeUsers.insert(fakeUsers.end(), parsed->users.begin(), parsed->users.end());
        }
        completed(std::nullopt);
    });
}
