/*
 * Runs tavrin-server as a child process whose output goes to a log file. The constructor only
 * forks; WaitReady then polls that file for the announced port, so Port and Url mean something
 * only after it has returned true. WaitReady and Stop can both reap the child, and _child and
 * _status record that it happened.
 */
#include "tests/e2e/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/e2e/process_runner.h"

ServerProcess::ServerProcess(const std::string& dataDir, const std::vector<std::string>& extraArgs)
    : _logPath(dataDir + "/server-output.txt") {
    const std::string path = ProgramPath("tavrin-server");
    // The server is given port 0, so the real port is known only from its output.
    std::vector<std::string> args{path, "--port", "0", "--data-dir", dataDir};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Truncating matters when a test restarts a server on the same directory: WaitReady could
    // otherwise find the port of the previous one.
    const int log = ::open(_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    _child = ::fork();
    if (_child == 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        std::perror("execv");
        ::_exit(127);
    }
    if (log >= 0)
        ::close(log);
}

ServerProcess::~ServerProcess() {
    Stop();
}

std::string ServerProcess::Output() const {
    std::ifstream in(_logPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ServerProcess::WaitReady(int timeoutSeconds) {
    static const std::regex listening("listening on [^ ]*:([0-9]+)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch found;
        const std::string output = Output();
        if (std::regex_search(output, found, listening)) {
            _port = std::stoi(found[1]);
            return true;
        }
        int status = 0;
        // WNOHANG returns the child's id only once it has ended, so an early exit is noticed
        // without waiting out the timeout.
        if (_child > 0 && ::waitpid(_child, &status, WNOHANG) == _child) {
            _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // The process id may be reused once reaped, so Stop must not signal it any more.
            _child = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout the server is still running, and Stop or the destructor ends it.
    return false;
}

int ServerProcess::Stop() {
    // A second call, such as the destructor's after an explicit Stop, returns the stored status.
    if (_child <= 0)
        return _status;
    ::kill(_child, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Zero means still running; the server has ten seconds to act on SIGTERM.
    while (::waitpid(_child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(_child, SIGKILL);
            ::waitpid(_child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _child = -1;
    // A server that dies of SIGTERM (15) itself gives 128 + 15 = 143.
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return _status;
}
