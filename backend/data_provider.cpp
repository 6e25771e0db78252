/*
 * Backs the header's templates with the cached title data, the packaged text and the world's log.
 */
#include "backend/data_provider.h"

#include "backend/pref_manager.h"
#include "platform/backend/packaged_title_data.h"
#include "platform/engine/world.h"

std::string DataProvider::GetValue(const std::string& key, const std::string& def) {
    // Checked before the preferences are touched; the caller cannot tell this case from a key that
    // is not stored.
    if (!Engine::World::Current())
        return def;
    return PrefManager::TitleData(key, def);
}

std::optional<std::string> DataProvider::PackagedText(const std::string& key) {
    return PackagedTitleData::Read(key);
}

void DataProvider::LogDamaged(const char* prefix, const std::string& key, const std::string& reason) {
    if (Engine::World* world = Engine::World::Current())
        world->GetLog().Write(prefix + key + ": " + reason);
}
