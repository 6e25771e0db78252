#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/tavrin_bots/bot_client.h"

namespace Rooms {
class InProcessRelay;
}
namespace Tavrin::Services {
class ServerServices;
class Storage;
}  // namespace Tavrin::Services

struct BotOptions {
    std::string server;
    bool inProcess = false;
    int clients = 4;
    int rounds = 20;
    std::string room = "room_1";
    std::uint64_t seed = 1;
    int killEvery = 0;
    // Virtual seconds per frame of every client.
    double frame = 0.05;
};

// One run of tavrin-bots: it logs every client in as a guest, seats the clients one after another at online
// tables, steps them together on a virtual clock, and after every round checks that every client of a room
// agrees on every seat's cards, result and balance and that the room's chips were conserved (counting the
// chips that seats brought and took away). With kills it drops a client every few rounds: every other one
// comes back within the grace time, the rest never do.
class BotRun {
  public:
    explicit BotRun(BotOptions options);
    ~BotRun();

    // 0 when every check passed, 1 on a disagreement or a stall.
    int Run(std::ostream& out);

  private:
    struct RoomBook {
        std::map<int, int> lastSeen;
        long long joined = 0;
        long long departed = 0;
        int rounds = 0;
        bool completed = false;
        int checkIn = -1;  // frames until the pending check
    };

    void Frame();
    std::vector<BotClient*> Live(const std::string& room);
    void Track(const std::string& room, RoomBook& book);
    bool Check(const std::string& room, RoomBook& book, std::ostream& out);
    void Kill(std::ostream& out);
    int TotalRounds() const;

    BotOptions _options;
    std::int64_t _millis = 0;
    // The server's own logic in this process: accounts for the guests, their realtime tokens, the
    // title data (fake users included).
    std::filesystem::path _dataDir;
    std::unique_ptr<Tavrin::Services::Storage> _storage;
    std::unique_ptr<Tavrin::Services::ServerServices> _services;
    std::shared_ptr<Rooms::InProcessRelay> _relay;
    std::vector<std::unique_ptr<BotClient>> _clients;
    std::vector<bool> _gone;
    std::map<std::string, RoomBook> _rooms;
    struct Return {
        BotClient* client;
        double at;
    };
    std::vector<Return> _returns;
    double _time = 0;
    int _checks = 0;
    int _disagreements = 0;
    int _kills = 0;
    int _reconnects = 0;
    int _nextKillAt = 0;
};
