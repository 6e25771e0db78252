#include "apps/tavrin_bots/bot_client.h"

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/backend/in_process_backend.h"
#include "platform/engine/game_object.h"
#include "platform/rooms/in_process_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "sessions/table_scene.h"
#include "table/bet_result.h"
#include "table/player.h"

BotClient::BotClient(std::string name, std::uint64_t seed, std::shared_ptr<Rooms::InProcessRelay> relay,
                     Tavrin::Services::ServerServices& services)
    : _name(std::move(name)), _world({.seed = seed, .quietLog = true}) {
    Engine::World::Scope scope(_world);
    _world.GetLog().KeepHistory(200);
    _world.SetService<BackendService>(std::make_shared<InProcessBackend>(_world.Queue(), services));
    _rooms = std::make_shared<Rooms::InProcessRooms>(_world, std::move(relay));
    Tavrin::TableScene::SetOnlineRooms(_world, _rooms);
    Tavrin::TableScene::Register(_world);
    Engine::GameObject* managers = _world.CreateObject("Managers");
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
}

Tavrin::MultiPlayer::LevelManager* BotClient::Level() {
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
    return _rooms->InRoom() && _rooms->IsMasterClient();
}

std::string BotClient::RoomName() const {
    return _rooms->InRoom() ? _rooms->RoomName() : std::string();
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

void BotClient::Drop() {
    _dropped = true;
    _rooms->DropConnection();
}

void BotClient::Reconnect() {
    _dropped = false;
    _rooms->Reconnect();
}
