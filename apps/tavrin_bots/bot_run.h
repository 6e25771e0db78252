#pragma once
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/tavrin_bots/bot_client.h"

class BotServer;

struct BotOptions {
    // "http(s)://HOST:PORT" of a running tavrin-server; empty with inProcess.
    std::string server;
    bool inProcess = false;
    int clients = 4;
    int rounds = 20;
    std::string room = "room_1";
    std::uint64_t seed = 1;
    int killEvery = 0;
    // Game seconds per frame of every client (on real time, the shortest frame).
    double frame = 0.05;
    // On a server: game seconds per real second of the clients' clocks.
    double timeScale = 1;
};

// One run of tavrin-bots: it logs every client in as a guest, seats the clients one after another at online
// tables, steps them together (on a virtual clock in process, on real time against a server), and after
// every round checks that every client of a room agrees on every seat's cards, result and balance and that
// the room's chips were conserved (counting the chips that seats brought and took away). With kills it drops
// a client every few rounds: every other one comes back within the grace time, the rest never do.
class BotRun {
  public:
    explicit BotRun(BotOptions options);
    ~BotRun();

    // 0 when every check passed, 1 on a disagreement, a stall or a client that lost its table, 2 on a
    // server address that cannot be used.
    int Run(std::ostream& out);

  private:
    struct RoomBook {
        std::map<int, int> lastSeen;
        long long joined = 0;
        long long departed = 0;
        int rounds = 0;
        bool completed = false;
        // A round ended: its check waits for `frames` frames, then for the clients to agree, until
        // `until` in game time or the next round.
        bool pending = false;
        int frames = 0;
        double until = 0;
    };
    struct Return {
        BotClient* client;
        double at;  // game time for a return on call, real seconds of the run for one by itself
    };

    bool SeatAll(std::ostream& out);
    void Frame();
    double RealSeconds() const;
    std::vector<BotClient*> Live(const std::string& room);
    void Track(const std::string& room, RoomBook& book);
    // Whether the room's round check is settled; `ok` tells how.
    bool Check(const std::string& room, RoomBook& book, bool last, std::ostream& out, bool& ok);
    void WatchRoom(const std::string& room, std::ostream& out);
    void WatchClients(std::ostream& out);
    void Kill(std::ostream& out);
    int TotalRounds() const;
    void Summary(std::ostream& out);
    void DumpLogs(std::ostream& out);

    BotOptions _options;
    std::unique_ptr<BotServer> _server;
    std::vector<std::unique_ptr<BotClient>> _clients;
    std::vector<bool> _gone;
    std::map<std::string, RoomBook> _rooms;
    std::vector<Return> _returns;
    std::vector<Return> _awaited;
    std::chrono::steady_clock::time_point _started;
    std::chrono::steady_clock::time_point _lastFrame;
    double _time = 0;
    double _lastRound = 0;
    int _checks = 0;
    int _disagreements = 0;
    int _failures = 0;
    int _kills = 0;
    int _reconnects = 0;
    int _nextKillAt = 0;
};
