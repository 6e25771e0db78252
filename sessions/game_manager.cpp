#include "sessions/game_manager.h"

#include <memory>

#include "platform/engine/world.h"
#include "sessions/level_manager.h"

namespace Tavrin {

namespace {

struct CurrentLoadGameData {
    Tavrin::LoadGameData data;
};

CurrentLoadGameData* Slot(bool create) {
    Engine::World* world = Engine::World::Current();
    if (!world)
        return nullptr;
    return create ? &world->GetOrCreate<CurrentLoadGameData>() : world->Find<CurrentLoadGameData>();
}

}  // namespace

void GameManager::LoadTheGame(const Tavrin::LoadGameData& data) {
    SetLoadGameData(data);
    if (Engine::World* world = Engine::World::Current())
        world->LoadScene(MAIN_SCENE);
}

void GameManager::LoadTheGame(const std::string& roomInfoId) {
    Tavrin::LoadGameData data;
    data.RoomInfoId = roomInfoId;
    LoadTheGame(data);
}

void GameManager::LoadTheMainMenu() {
    if (Engine::World* world = Engine::World::Current())
        world->LoadScene(MENU_SCENE);
}

Tavrin::LoadGameData GameManager::LoadGameData() {
    auto* slot = Slot(false);
    return slot ? slot->data : Tavrin::LoadGameData{};
}

void GameManager::SetLoadGameData(const Tavrin::LoadGameData& data) {
    if (auto* slot = Slot(true))
        slot->data = data;
}

bool GameManager::PlayingGame() {
    return LevelManager::Instance() != nullptr;
}

}  // namespace Tavrin
