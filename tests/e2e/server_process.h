#pragma once
// A tavrin-server of the build running beside a test, on a free port of its own and a data
// directory that the test owns.

#include <sys/types.h>
#include <string>
#include <vector>

// Starts the server and stops it (SIGTERM, then SIGKILL if it lingers) when destroyed. Its output
// goes to a file in the data directory, readable at any time through Output().
class ServerProcess {
  public:
    ServerProcess(const std::string& dataDir, const std::vector<std::string>& extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits until the server says which port it listens on; false if it ends or stays silent.
    bool WaitReady(int timeoutSeconds = 30);
    int Port() const { return _port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string Output() const;
    // Stops the server; its exit status (128 + signal when killed).
    int Stop();

  private:
    std::string _logPath;
    pid_t _child = -1;
    int _port = 0;
    int _status = -1;
};
