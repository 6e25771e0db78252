/*
 * Runs one game client from log-in to play at an online table. A caller logs in, ticks until
 * LoggedIn, opens a table and goes on ticking until Seated or Failed tells how it went. View and
 * Chips read the table as this client sees it. Drop and Reconnect break and restore its link, and
 * Tick notices when a link has come back by itself.
 */
#include "apps/tavrin_bots/bot_client.h"

#include "apps/tavrin_bots/bot_link.h"
#include "apps/tavrin_bots/bot_server.h"
#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/rooms/room_service.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "sessions/table_scene.h"
#include "table/bet_result.h"
#include "table/player.h"

BotClient::BotClient(std::string name, std::uint64_t seed, BotServer& server, double timeScale)
    : _name(std::move(name)), _world({.seed = seed, .quietLog = true}) {
    Engine::World::Scope scope(_world);
    _world.GetLog().KeepHistory(200);
    _world.GetClock().SetTimeScale(timeScale);
    _link = server.Connect(_world);
    Tavrin::TableScene::SetOnlineRooms(_world, _link->Rooms());
    Tavrin::TableScene::Register(_world);
    Engine::GameObject* managers = _world.CreateObject("Managers");
    // Opening a table loads another scene, and the managers have to outlive that change.
    _world.DontDestroyOnLoad(managers);
    managers->AddComponent<ResourceManager>();
    managers->AddComponent<BackendManager>();
}

void BotClient::LogIn() {
    auto* backend = BackendManager::Instance(_world);
    if (!backend) {
        _logInDone = true;
        _logInError = "no backend manager";
        return;
    }
    // The callback holds this client, which must therefore outlive the request.
    backend->LogInAsGuest("Bot " + _name, [this](const std::optional<BackendError>& error) {
        _logInDone = true;
        if (error)
            _logInError = error->errorMessage;
    });
}

bool BotClient::LoggedIn() {
    auto* backend = BackendManager::Instance(_world);
    return _logInDone && _logInError.empty() && backend && backend->IsLogIn();
}

// Defined here because deleting the link needs the full BotLink type, which the header only
// declares.
BotClient::~BotClient() = default;

void BotClient::Open(const std::string& roomInfoId) {
    Tavrin::LoadGameData data;
    data.MultiPlayer = true;
    data.RoomInfoId = roomInfoId;
    Engine::World::Scope scope(_world);
    Tavrin::GameManager::LoadTheGame(_world, data);
}

void BotClient::Tick(double seconds) {
    _world.Tick(seconds);
    if (!_dropped || !_link->ReturnsByItself())
        return;
    // Just after a drop the link may still look connected. Only the sequence down, then up, ends
    // the drop; an up before any down is ignored.
    const bool up = _link->Rooms()->GetLinkState() == Rooms::LinkState::Connected && _link->Rooms()->InRoom();
    if (!up)
        _seenDown = true;
    else if (_seenDown)
        _dropped = false;
}

Tavrin::MultiPlayer::LevelManager* BotClient::Level() {
    // Null without an online table, which makes Seated and Failed both false.
    return dynamic_cast<Tavrin::MultiPlayer::LevelManager*>(Tavrin::LevelManager::Instance(_world));
}

bool BotClient::Seated() {
    auto* level = Level();
    return level && level->GetConnectionState() == Tavrin::ConnectionState::Connected;
}

bool BotClient::Failed() {
    auto* level = Level();
    return level && level->GetConnectionState() == Tavrin::ConnectionState::DisConnected;
}

bool BotClient::IsMaster() const {
    const auto rooms = _link->Rooms();
    return rooms->InRoom() && rooms->IsMasterClient();
}

std::string BotClient::RoomName() const {
    const auto rooms = _link->Rooms();
    return rooms->InRoom() ? rooms->RoomName() : std::string();
}

BotClient::SeatView BotClient::View() {
    SeatView view;
    for (auto* seat : Tavrin::Player::All(_world))
        if (seat->Status() != Tavrin::PlayerStatus::None)
            view[seat->Id()] = {seat->Index(), seat->PlayerBalance(), seat->Cards().ToJson(),
                                seat->BetResult() ? seat->BetResult()->ToJson() : std::string()};
    return view;
}

long long BotClient::Chips() {
    long long sum = 0;
    for (const auto& [id, seat] : View())
        sum += std::get<1>(seat);
    return sum;
}

bool BotClient::ReturnsByItself() const {
    return _link->ReturnsByItself();
}

void BotClient::Drop() {
    // Both flags are set before the break, so a return seen in an earlier drop cannot end this
    // one.
    _dropped = true;
    _seenDown = false;
    _link->Break();
}

void BotClient::Reconnect() {
    _link->Return();
    // Tick does not watch links of this kind, so the flag is cleared here.
    if (!_link->ReturnsByItself())
        _dropped = false;
}
