#pragma once
#include <string>

#include "platform/engine/fwd.h"
#include "platform/engine/singleton.h"
#include "sessions/load_game_data.h"

namespace Tavrin {

// Keeps the table to open across the scene switch and performs the switches between the menu
// scene "MainMenu" and the table scene "Main". Its record is held per world for the whole run
// (one copy per client).
//
// Every member is static. The forms without a world use the one whose frame, scene load or
// Scope runs on this thread: without one the reads give an empty record (and PlayingGame false),
// and the loads and SetLoadGameData throw InvalidOperation("No world is current").
class GameManager : public Engine::Singleton<GameManager> {
  public:
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* MENU_SCENE = "MainMenu";

    static void LoadTheGame(Engine::World& world, const Tavrin::LoadGameData& data);
    static void LoadTheGame(const Tavrin::LoadGameData& data);
    // A single-player table of that kind.
    static void LoadTheGame(Engine::World& world, const std::string& roomInfoId);
    static void LoadTheGame(const std::string& roomInfoId);
    static void LoadTheMainMenu(Engine::World& world);
    static void LoadTheMainMenu();

    static Tavrin::LoadGameData LoadGameData(const Engine::World& world);
    static Tavrin::LoadGameData LoadGameData();
    static void SetLoadGameData(Engine::World& world, const Tavrin::LoadGameData& data);
    static void SetLoadGameData(const Tavrin::LoadGameData& data);
    static bool MultiPlayer(const Engine::World& world) { return LoadGameData(world).MultiPlayer; }
    static bool MultiPlayer() { return LoadGameData().MultiPlayer; }
    // The table kind's id, not the record.
    static std::string RoomInfo(const Engine::World& world) { return LoadGameData(world).RoomInfoId; }
    static std::string RoomInfo() { return LoadGameData().RoomInfoId; }
    // True while a table is open (the scene holds a level manager).
    static bool PlayingGame();
};

}  // namespace Tavrin
