/*
 * Carries the choice of table from one scene to the next by keeping a LoadGameData record in the
 * world. The loads store the record and switch the scene; the table's controller reads it back
 * when it wakes. The overloads without a world find the current one and pass the call on.
 */
#include "sessions/game_manager.h"

#include "platform/engine/world.h"
#include "sessions/level_manager.h"

namespace Tavrin {

namespace {

struct CurrentLoadGameData {
    Tavrin::LoadGameData data;
};

}  // namespace

// The record must be stored before the scene is loaded, because LevelManager::Awake looks up its
// room by it.
void GameManager::LoadTheGame(Engine::World& world, const Tavrin::LoadGameData& data) {
    SetLoadGameData(world, data);
    world.LoadScene(MAIN_SCENE);
}

void GameManager::LoadTheGame(const Tavrin::LoadGameData& data) {
    LoadTheGame(Engine::World::RequireCurrent(), data);
}

// Starts from a fresh record, so nothing of the previous table carries over.
void GameManager::LoadTheGame(Engine::World& world, const std::string& roomInfoId) {
    Tavrin::LoadGameData data;
    data.RoomInfoId = roomInfoId;
    LoadTheGame(world, data);
}

void GameManager::LoadTheGame(const std::string& roomInfoId) {
    LoadTheGame(Engine::World::RequireCurrent(), roomInfoId);
}

// Leaves the record as it is, so it still names the last table while the menu is open.
void GameManager::LoadTheMainMenu(Engine::World& world) {
    world.LoadScene(MENU_SCENE);
}

void GameManager::LoadTheMainMenu() {
    LoadTheMainMenu(Engine::World::RequireCurrent());
}

// Returns a copy; changes to it reach the world only through SetLoadGameData.
Tavrin::LoadGameData GameManager::LoadGameData(const Engine::World& world) {
    auto* slot = world.Find<CurrentLoadGameData>();
    return slot ? slot->data : Tavrin::LoadGameData{};
}

// Uses Current, not RequireCurrent, so that reading outside a world gives an empty record and does
// not throw.
Tavrin::LoadGameData GameManager::LoadGameData() {
    const Engine::World* world = Engine::World::Current();
    return world ? LoadGameData(*world) : Tavrin::LoadGameData{};
}

void GameManager::SetLoadGameData(Engine::World& world, const Tavrin::LoadGameData& data) {
    world.GetOrCreate<CurrentLoadGameData>().data = data;
}

void GameManager::SetLoadGameData(const Tavrin::LoadGameData& data) {
    SetLoadGameData(Engine::World::RequireCurrent(), data);
}

bool GameManager::PlayingGame() {
    return LevelManager::Instance() != nullptr;
}

}  // namespace Tavrin
