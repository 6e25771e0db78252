#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/engine/world.h"

class BotLink;
class BotServer;

namespace Tavrin {
class Banker;
class Player;
namespace MultiPlayer {
class LevelManager;
}
}  // namespace Tavrin

// One headless game client of tavrin-bots: a world of its own with the real table scene and
// the online room service, whose own seat is played by the computer routine. Owned by the run.
class BotClient {
  public:
    // Every seat as this client sees it: id -> (real index, balance, cards, result).
    using SeatView = std::map<int, std::tuple<int, int, std::string, std::string>>;

    // timeScale: game seconds per second of the clock the client is stepped on.
    BotClient(std::string name, std::uint64_t seed, BotServer& server, double timeScale = 1);
    ~BotClient();

    // Logs in as a guest named after the bot; the log-in hands the room service its token.
    void LogIn();
    bool LoggedIn();
    // The log-in's error, if it ended in one.
    const std::string& LogInError() const { return _logInError; }

    // Opens the online table of that kind.
    void Open(const std::string& roomInfoId);
    void Tick(double seconds);

    const std::string& Name() const { return _name; }
    bool Seated();
    bool Failed();
    bool IsMaster() const;
    std::string RoomName() const;
    Tavrin::MultiPlayer::LevelManager* Level();
    SeatView View();
    long long Chips();

    // The link breaks as in a crash, and comes back (into the held seat within the grace time).
    void Drop();
    void Reconnect();
    // From Drop until the link is back in the room.
    bool Dropped() const { return _dropped; }
    // Whether the link comes back after Drop without a call to Reconnect.
    bool ReturnsByItself() const;

    Engine::World& World() { return _world; }

  private:
    std::string _name;
    Engine::World _world;
    // After the world, so that it goes first and the world's queue outlives the room service.
    std::unique_ptr<BotLink> _link;
    bool _dropped = false;
    // Set once a dropped link was seen down, so that its return can be told apart.
    bool _seenDown = false;
    bool _logInDone = false;
    std::string _logInError;
};
