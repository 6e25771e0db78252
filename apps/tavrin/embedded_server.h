#pragma once
// The game's own server for one-command play: on a background thread, uses the tavrin-server
// already answering on its port of 127.0.0.1 (48210 unless --embedded-port says otherwise), or
// starts the same server code in this process there with its database in the data directory. A
// failure to start is not fatal: the game plays offline, and the thread keeps trying with backoff
// (a port held a moment by another program's connection frees again), so that the game's own
// reconnection finds the server once it is up.
// Owned by RunClient; it must outlive the world whose requests wait for it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tavrin::Server {
class TavrinServer;
}

class EmbeddedServer {
  public:
    static constexpr std::uint16_t PORT = 48210;
    static constexpr std::chrono::seconds LONGEST_RETRY{30};

    explicit EmbeddedServer(std::filesystem::path dataDir, std::uint16_t port = PORT);
    ~EmbeddedServer();

    // Starts the background thread; again, does nothing. Main thread only.
    void Start();
    // Blocks until the first try to start has answered; Start must come, from another thread.
    void WaitReady();
    std::string Url() const;
    // Log lines from the background thread, for the main thread to write.
    std::vector<std::string> TakeLog();

  private:
    void Run();
    // One try; true when a server answers at the port now. The first failure is logged.
    bool StartOnce(bool first);
    bool Answers() const;
    void Note(std::string line);

    std::filesystem::path _dataDir;
    std::uint16_t _port;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _ready = false;
    bool _stopping = false;
    std::vector<std::string> _log;
    std::unique_ptr<Tavrin::Server::TavrinServer> _server;
};
