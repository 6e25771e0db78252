/*
 * Makes sure something answers on the local port: a background thread probes the port's health
 * address, starts a server in this process when nothing answers, and tries again at growing
 * intervals if that fails. The mutex guards the two flags and the log lines, which are all that
 * the thread and its callers share while it runs. Waiting callers are released after the first
 * try, whatever its outcome, and the main thread collects the log lines when it likes.
 */
#include "apps/tavrin/embedded_server.h"

#include <algorithm>
#include <future>

#include "platform/backend/packaged_title_data.h"
#include "platform/net/web_client.h"
#include "server/tavrin_server.h"

EmbeddedServer::EmbeddedServer(std::filesystem::path dataDir, std::uint16_t port)
    : _dataDir(std::move(dataDir)), _port(port) {}

// The order matters: the flag ends a wait between tries, the join lets a try in progress finish,
// and only then is _server touched, since the thread sets it without the lock.
EmbeddedServer::~EmbeddedServer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _changed.notify_all();
    }
    if (_thread.joinable())
        _thread.join();
    if (_server)
        _server->Stop();
}

void EmbeddedServer::Start() {
    // A thread that has finished Run stays joinable until it is joined, so a later call does not
    // start a second one.
    if (_thread.joinable())
        return;
    _thread = std::thread([this] { Run(); });
}

void EmbeddedServer::WaitReady() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _ready; });
}

std::string EmbeddedServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

std::vector<std::string> EmbeddedServer::TakeLog() {
    std::lock_guard lock(_mutex);
    return std::exchange(_log, {});
}

void EmbeddedServer::Note(std::string line) {
    std::lock_guard lock(_mutex);
    _log.push_back(std::move(line));
}

// Blocks until the callback has run, which keeps the promise it captures by reference alive for
// long enough.
bool EmbeddedServer::Answers() const {
    WebClient probe;
    std::promise<bool> answered;
    auto result = answered.get_future();
    WebRequest request;
    request.url = Url() + "/health";
    request.timeout = std::chrono::milliseconds(1500);
    probe.Send(std::move(request), [&answered](WebResponse response) {
        answered.set_value(response.error.empty() && response.status == 200);
    });
    return result.get();
}

bool EmbeddedServer::StartOnce(bool first) {
    if (Answers()) {
        Note("Using the server already running at " + Url());
        return true;
    }
    Tavrin::Server::TavrinServerOptions options;
    options.bind = "127.0.0.1";
    options.port = _port;
    options.dataDir = _dataDir;
    options.titleDataDir = PackagedTitleData::Folder();
    options.threads = 2;
    options.logRequests = false;
    try {
        auto server = std::make_unique<Tavrin::Server::TavrinServer>(std::move(options));
        server->Start();
        // Handed over only after Start succeeded; when it throws, the local pointer destroys the
        // failed server and _server stays empty for the next try.
        _server = std::move(server);
        Note("Started the game's server at " + Url() + " (database in " + _dataDir.string() + ")");
        return true;
    } catch (const std::exception& error) {
        // Another game may have started one meanwhile.
        if (Answers()) {
            Note("Using the server already running at " + Url());
            return true;
        }
        // Later failures stay silent, or each retry would add a line to the log.
        if (first)
            Note(std::string("The game's server could not start (") + error.what() +
                 "); playing offline and trying again in the background");
        return false;
    }
}

void EmbeddedServer::Run() {
    bool up = StartOnce(true);
    {
        // Set after a failed try as well, so that requests held in WaitReady go on and fail
        // instead of hanging.
        std::lock_guard lock(_mutex);
        _ready = true;
        _changed.notify_all();
    }
    // The waits run 1, 2, 4, 8, 16 and then 30 seconds, as 32 is cut to the limit.
    for (std::chrono::seconds wait{1}; !up; wait = std::min(wait * 2, LONGEST_RETRY)) {
        std::unique_lock lock(_mutex);
        if (_changed.wait_for(lock, wait, [this] { return _stopping; }))
            return;
        // StartOnce writes notes, which take this same mutex; holding it here would deadlock.
        lock.unlock();
        up = StartOnce(false);
    }
}
