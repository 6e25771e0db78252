#include "apps/tavrin_bots/bot_run.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <thread>

#include "apps/tavrin_bots/in_process_bot_server.h"
#include "apps/tavrin_bots/network_bot_server.h"
#include "platform/engine/random.h"
#include "platform/net/url.h"
#include "sessions/multi_player/level_manager.h"
#include "table/banker.h"

namespace {
// In game seconds.
constexpr double SEATING_TIME = 60;
constexpr double STALL_TIME = 600;
constexpr double RETURN_AFTER = 5;
// Shorter than the pause after a round, so that a check ends before the next round resets it.
constexpr double CHECK_WINDOW = 4;
constexpr int CHECK_AFTER_FRAMES = 10;
// Real seconds: the relay's grace time, and a margin for the backoff of the last retry.
constexpr double RETURN_WITHIN = 20 + 5;
// The longest frame on real time, in game seconds: a slow machine plays slower, not coarser.
constexpr double LONGEST_FRAME = 0.25;

std::string Describe(const BotClient::SeatView& view, int id) {
    const auto found = view.find(id);
    if (found == view.end())
        return "no such seat";
    const auto& [index, balance, cards, result] = found->second;
    return "index " + std::to_string(index) + ", balance " + std::to_string(balance) + ", cards " + cards +
           ", result " + (result.empty() ? "none" : result);
}

}  // namespace

BotRun::BotRun(BotOptions options) : _options(std::move(options)) {
    _nextKillAt = _options.killEvery;
}

BotRun::~BotRun() {
    // The clients first: their worlds hold adapters over the server's services.
    _clients.clear();
    _server.reset();
}

double BotRun::RealSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
}

void BotRun::Frame() {
    double step = _options.frame;
    double scale = 1;
    if (_server->RealTime()) {
        scale = _options.timeScale;
        const auto shortest = std::chrono::duration<double>(_options.frame / scale);
        std::this_thread::sleep_until(_lastFrame +
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(shortest));
        const auto now = std::chrono::steady_clock::now();
        step = std::min(std::chrono::duration<double>(now - _lastFrame).count(), LONGEST_FRAME / scale);
        _lastFrame = now;
    }
    _time += step * scale;
    _server->Step(step);
    for (std::size_t i = 0; i < _clients.size(); ++i)
        if (!_gone[i])
            _clients[i]->Tick(step);
    for (auto it = _returns.begin(); it != _returns.end();) {
        if (it->at > _time) {
            ++it;
            continue;
        }
        it->client->Reconnect();
        ++_reconnects;
        it = _returns.erase(it);
    }
}

std::vector<BotClient*> BotRun::Live(const std::string& room) {
    std::vector<BotClient*> live;
    for (std::size_t i = 0; i < _clients.size(); ++i)
        if (!_gone[i] && !_clients[i]->Dropped() && _clients[i]->Seated() && _clients[i]->RoomName() == room)
            live.push_back(_clients[i].get());
    return live;
}

// The chips that seats bring when they appear and take when they go, from one client's view.
void BotRun::Track(const std::string& room, RoomBook& book) {
    auto live = Live(room);
    if (live.empty())
        return;
    const auto view = live.front()->View();
    for (const auto& [id, seat] : view)
        if (!book.lastSeen.contains(id))
            book.joined += std::get<1>(seat);
    for (auto it = book.lastSeen.begin(); it != book.lastSeen.end();) {
        if (view.contains(it->first)) {
            ++it;
            continue;
        }
        book.departed += it->second;
        it = book.lastSeen.erase(it);
    }
    for (const auto& [id, seat] : view)
        book.lastSeen[id] = std::get<1>(seat);
}

// Clients hear of a round's end at slightly different moments over a network: the check passes
// as soon as they all agree, and reports what still differs when its time is up.
bool BotRun::Check(const std::string& room, RoomBook& book, bool last, std::ostream& out, bool& ok) {
    auto live = Live(room);
    ok = true;
    if (live.empty())
        return true;
    const auto reference = live.front()->View();
    std::vector<std::pair<BotClient*, BotClient::SeatView>> differing;
    for (auto* client : live)
        if (auto view = client->View(); view != reference)
            differing.emplace_back(client, std::move(view));
    if (!differing.empty() && !last)
        return false;
    for (const auto& [client, view] : differing) {
        std::set<int> seats;
        for (const auto& [id, seat] : reference)
            seats.insert(id);
        for (const auto& [id, seat] : view)
            seats.insert(id);
        for (int id : seats) {
            if (reference.contains(id) && view.contains(id) && reference.at(id) == view.at(id))
                continue;
            out << "DISAGREEMENT in room " << room << " after round " << book.rounds + 1 << " on seat " << id
                << ": " << client->Name() << " sees " << Describe(view, id) << "; " << live.front()->Name()
                << " sees " << Describe(reference, id) << "\n";
        }
        ok = false;
    }
    long long present = 0;
    for (const auto& [id, seat] : reference)
        present += std::get<1>(seat);
    if (present + book.departed != book.joined) {
        out << "CHIPS NOT CONSERVED in room " << room << " after round " << book.rounds + 1 << ": " << present
            << " at the table + " << book.departed << " taken away != " << book.joined << " brought\n";
        ok = false;
    }
    return true;
}

int BotRun::TotalRounds() const {
    int total = 0;
    for (const auto& [name, book] : _rooms)
        total += book.rounds;
    return total;
}

void BotRun::Kill(std::ostream& out) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < _clients.size(); ++i)
        if (!_gone[i] && !_clients[i]->Dropped() && _clients[i]->Seated())
            candidates.push_back(i);
    if (candidates.size() < 2)
        return;
    Engine::Random& random = _clients.front()->World().GetRandom();
    const std::size_t pick =
        candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    BotClient& client = *_clients[pick];
    const bool returns = _kills % 2 == 0;
    ++_kills;
    out << "kill " << client.Name() << (returns ? " (returns)" : " (never returns)") << " at round "
        << TotalRounds() << std::endl;
    client.Drop();
    if (!returns)
        // Nothing of it runs any more: its seat hears no more of it, as after a crash.
        _gone[pick] = true;
    else if (client.ReturnsByItself())
        _awaited.push_back({&client, RealSeconds() + RETURN_WITHIN});
    else
        _returns.push_back({&client, _time + RETURN_AFTER});
}

// A client that lost its table, or did not come back into its seat in time, fails the run.
void BotRun::WatchClients(std::ostream& out) {
    for (auto it = _awaited.begin(); it != _awaited.end();) {
        if (!it->client->Dropped()) {
            ++_reconnects;
            it = _awaited.erase(it);
        } else if (RealSeconds() > it->at) {
            out << "NO RETURN: " << it->client->Name() << " did not come back into its seat within "
                << RETURN_WITHIN << " s\n";
            ++_failures;
            _gone[static_cast<std::size_t>(std::find_if(_clients.begin(), _clients.end(),
                                                        [&](auto& c) { return c.get() == it->client; }) -
                                           _clients.begin())] = true;
            it = _awaited.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        BotClient& client = *_clients[i];
        if (_gone[i] || client.Dropped() || client.Seated())
            continue;
        auto* level = client.Level();
        out << "LOST TABLE: " << client.Name() << " is no longer seated"
            << (level && !level->FailureMessage().empty() ? ": " + level->FailureMessage() : std::string())
            << "\n";
        ++_failures;
        _gone[i] = true;
    }
}

void BotRun::WatchRoom(const std::string& room, std::ostream& out) {
    RoomBook& book = _rooms[room];
    Track(room, book);
    auto live = Live(room);
    if (live.empty())
        return;
    auto* banker = Tavrin::Banker::Instance(live.front()->World());
    const bool completed = banker && banker->PlayStatus() == Tavrin::GamePlayStatus::GameCompleted;
    if (completed && !book.completed) {
        book.pending = true;
        book.frames = CHECK_AFTER_FRAMES;
        book.until = _time + CHECK_WINDOW;
    }
    book.completed = completed;
    if (!book.pending || --book.frames > 0)
        return;
    bool ok = true;
    if (!Check(room, book, !completed || _time >= book.until, out, ok))
        return;
    book.pending = false;
    ++_checks;
    ++book.rounds;
    _lastRound = _time;
    if (!ok)
        ++_disagreements;
    if (_options.killEvery > 0 && TotalRounds() >= _nextKillAt) {
        _nextKillAt += _options.killEvery;
        Kill(out);
    }
}

bool BotRun::SeatAll(std::ostream& out) {
    for (int i = 0; i < _options.clients; ++i) {
        const std::string name = "bot" + std::to_string(i + 1);
        _clients.push_back(std::make_unique<BotClient>(name, _options.seed * 1000 + i, *_server,
                                                       _server->RealTime() ? _options.timeScale : 1));
        _gone.push_back(false);
        BotClient& client = *_clients.back();
        client.LogIn();
        for (double until = _time + SEATING_TIME;
             _time < until && !client.LoggedIn() && client.LogInError().empty();)
            Frame();
        if (!client.LoggedIn()) {
            out << name << " could not log in as a guest: "
                << (client.LogInError().empty() ? "no answer" : client.LogInError()) << "\n";
            return false;
        }
        client.Open(_options.room);
        const double until = _time + SEATING_TIME;
        while (_time < until && !client.Seated() && !client.Failed())
            Frame();
        if (!client.Seated()) {
            out << name << " was not seated: " << (client.Level() ? client.Level()->FailureMessage() : "")
                << "\n";
            return false;
        }
    }
    std::set<std::string> names;
    for (auto& client : _clients)
        names.insert(client->RoomName());
    out << _options.clients << " clients seated in " << names.size() << " room(s)" << std::endl;
    return true;
}

void BotRun::DumpLogs(std::ostream& out) {
    for (auto& client : _clients)
        for (const auto& line : client->World().GetLog().History())
            out << client->Name() << ": " << line << "\n";
}

void BotRun::Summary(std::ostream& out) {
    for (auto& [name, book] : _rooms) {
        auto live = Live(name);
        out << "room " << name << ": " << book.rounds << " rounds, chips at the table "
            << (live.empty() ? 0 : live.front()->Chips()) << "\n";
    }
    out << "summary: " << TotalRounds() << " rounds in " << _rooms.size() << " room(s), " << _checks
        << " checks, " << _disagreements << " disagreements, " << _failures << " failures, " << _kills
        << " kills (" << _reconnects << " came back), game time " << static_cast<long long>(_time)
        << " s, wall time " << static_cast<long long>(RealSeconds()) << " s" << std::endl;
}

int BotRun::Run(std::ostream& out) {
    if (_options.inProcess) {
        _server = std::make_unique<InProcessBotServer>();
    } else {
        std::string base = _options.server;
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        const auto url = Url::Parse(base);
        if (!url || url->target != "/") {
            out << "tavrin-bots: --server takes http(s)://HOST:PORT, not \"" << _options.server << "\"\n";
            return 2;
        }
        _server = std::make_unique<NetworkBotServer>(base);
    }
    _started = std::chrono::steady_clock::now();
    _lastFrame = _started;
    if (!SeatAll(out))
        return 1;

    _lastRound = _time;
    auto done = [this] {
        bool any = false;
        for (auto& [name, book] : _rooms) {
            if (Live(name).empty())
                continue;
            any = true;
            if (book.rounds < _options.rounds)
                return false;
        }
        return any;
    };
    while (!done()) {
        Frame();
        WatchClients(out);
        if (std::all_of(_gone.begin(), _gone.end(), [](bool gone) { return gone; })) {
            out << "NO CLIENT LEFT at any table\n";
            Summary(out);
            return 1;
        }
        std::set<std::string> current;
        for (std::size_t i = 0; i < _clients.size(); ++i)
            if (!_gone[i] && _clients[i]->Seated())
                current.insert(_clients[i]->RoomName());
        for (const auto& room : current)
            WatchRoom(room, out);
        if (_time - _lastRound > STALL_TIME) {
            out << "STALLED: no round completed in " << STALL_TIME << " game seconds\n";
            DumpLogs(out);
            Summary(out);
            return 1;
        }
    }
    Summary(out);
    return _disagreements == 0 && _failures == 0 ? 0 : 1;
}
