#include "apps/tavrin_bots/bot_run.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <set>

#include "platform/engine/random.h"
#include "platform/rooms/in_process_relay.h"
#include "services/asset_folder.h"
#include "services/server_services.h"
#include "services/service_config.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"
#include "services/title_data.h"
#include "sessions/multi_player/level_manager.h"
#include "table/banker.h"

namespace {
constexpr double SEATING_TIME = 60;
constexpr double STALL_TIME = 600;
constexpr double RETURN_AFTER = 5;
constexpr int CHECK_AFTER_FRAMES = 10;
}  // namespace

BotRun::BotRun(BotOptions options) : _options(std::move(options)) {
    _dataDir = std::filesystem::temp_directory_path() /
               ("tavrin-bots-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(_dataDir);
    _storage = Tavrin::Services::StorageFactory::Open("", _dataDir, 4);
    _services = std::make_unique<Tavrin::Services::ServerServices>(
        *_storage, Tavrin::Services::ServiceConfig::ForTests(), _dataDir);
    if (auto titleData = Tavrin::Services::AssetFolder::Find({"tavrin", "tavrin-server"}, "title_data"))
        _services->GetTitleData().SeedFrom(*titleData);
    Tavrin::Services::RelayConfig config;
    config.nowMs = [this] { return _millis; };
    _relay = std::make_shared<Rooms::InProcessRelay>(_services->GetRealtimeTokens(), config);
    _nextKillAt = _options.killEvery;
}

BotRun::~BotRun() {
    // The clients first: their worlds hold adapters over the services.
    _clients.clear();
    _relay.reset();
    _services.reset();
    _storage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
}

void BotRun::Frame() {
    _time += _options.frame;
    _millis = static_cast<std::int64_t>(_time * 1000);
    _relay->Tick();
    for (std::size_t i = 0; i < _clients.size(); ++i)
        if (!_gone[i])
            _clients[i]->Tick(_options.frame);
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

bool BotRun::Check(const std::string& room, RoomBook& book, std::ostream& out) {
    ++_checks;
    auto live = Live(room);
    if (live.empty())
        return true;
    bool ok = true;
    const auto reference = live.front()->View();
    for (auto* client : live)
        if (client->View() != reference) {
            out << "DISAGREEMENT in room " << room << " after round " << book.rounds << ": " << client->Name()
                << " and " << live.front()->Name() << " see different seats\n";
            ok = false;
        }
    long long present = 0;
    for (const auto& [id, seat] : reference)
        present += std::get<1>(seat);
    if (present + book.departed != book.joined) {
        out << "CHIPS NOT CONSERVED in room " << room << " after round " << book.rounds << ": " << present
            << " at the table + " << book.departed << " taken away != " << book.joined << " brought\n";
        ok = false;
    }
    return ok;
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
        << TotalRounds() << "\n";
    client.Drop();
    if (returns)
        _returns.push_back({&client, _time + RETURN_AFTER});
    else
        _gone[pick] = true;
}

int BotRun::Run(std::ostream& out) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < _options.clients; ++i) {
        const std::string name = "bot" + std::to_string(i + 1);
        _clients.push_back(std::make_unique<BotClient>(name, _options.seed * 1000 + i, _relay, *_services));
        _gone.push_back(false);
        BotClient& client = *_clients.back();
        client.LogIn();
        for (double until = _time + SEATING_TIME;
             _time < until && !client.LoggedIn() && client.LogInError().empty();)
            Frame();
        if (!client.LoggedIn()) {
            out << name << " could not log in as a guest: " << client.LogInError() << "\n";
            return 1;
        }
        client.Open(_options.room);
        const double until = _time + SEATING_TIME;
        while (_time < until && !_clients.back()->Seated() && !_clients.back()->Failed())
            Frame();
        if (!_clients.back()->Seated()) {
            out << name << " was not seated: "
                << (_clients.back()->Level() ? _clients.back()->Level()->FailureMessage() : "") << "\n";
            return 1;
        }
    }
    std::set<std::string> names;
    for (auto& client : _clients)
        names.insert(client->RoomName());
    out << _options.clients << " clients seated in " << names.size() << " room(s)\n";

    double lastRound = _time;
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
        std::set<std::string> current;
        for (std::size_t i = 0; i < _clients.size(); ++i)
            if (!_gone[i] && _clients[i]->Seated())
                current.insert(_clients[i]->RoomName());
        for (const auto& room : current) {
            RoomBook& book = _rooms[room];
            Track(room, book);
            auto live = Live(room);
            if (live.empty())
                continue;
            auto* banker = Tavrin::Banker::Instance(live.front()->World());
            const bool completed = banker && banker->PlayStatus() == Tavrin::GamePlayStatus::GameCompleted;
            if (completed && !book.completed)
                book.checkIn = CHECK_AFTER_FRAMES;
            book.completed = completed;
            if (book.checkIn > 0 && --book.checkIn == 0) {
                ++book.rounds;
                lastRound = _time;
                if (!Check(room, book, out))
                    ++_disagreements;
                if (_options.killEvery > 0 && TotalRounds() >= _nextKillAt) {
                    _nextKillAt += _options.killEvery;
                    Kill(out);
                }
            }
        }
        if (_time - lastRound > STALL_TIME) {
            out << "STALLED: no round completed in " << STALL_TIME << " virtual seconds\n";
            for (auto& client : _clients)
                for (const auto& line : client->World().GetLog().History())
                    out << client->Name() << ": " << line << "\n";
            return 1;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << "rounds: " << TotalRounds() << " in " << _rooms.size() << " room(s)\n"
        << "checks: " << _checks << ", disagreements: " << _disagreements << "\n"
        << "kills: " << _kills << " (" << _reconnects << " came back)\n"
        << "virtual time: " << static_cast<long long>(_time) << " s, wall time: " << wall << " s\n";
    for (auto& [name, book] : _rooms) {
        auto live = Live(name);
        out << "room " << name << ": " << book.rounds << " rounds, chips at the table "
            << (live.empty() ? 0 : live.front()->Chips()) << "\n";
    }
    return _disagreements == 0 ? 0 : 1;
}
