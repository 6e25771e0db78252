#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rooms/name.h"
#include "platform/rooms/room_property_list.h"
#include "platform/rooms/room_service.h"

namespace Rooms {

// The room service on the device alone: one local client (player number 1) that is the master
// client of a room of its own from the start, for the single-player table. Property writes and
// messages take effect at once, as the sender's own copy does with the network adapter;
// service callbacks (connected, lobby, room made, failed joins) go through the world's main
// queue, so they arrive between frames as they would from the network. There are no other
// clients, so a random join or a join by name always fails.
class OfflineRooms : public RoomService {
  public:
    explicit OfflineRooms(Engine::World& world);
    ~OfflineRooms() override;

    void Connect(const ConnectSettings& settings) override;
    void Disconnect() override;
    bool IsConnected() const override { return _connected; }
    bool InLobby() const override { return _connected && !_inRoom; }

    int LocalActorNumber() const override { return LOCAL_ACTOR; }
    void SetLocalPlayerName(const std::string& name) override { _local.NickName = name; }
    const std::string& LocalPlayerName() const override { return _local.NickName; }
    void SetLocalPlayerProperties(const RoomHashtable& properties) override;

    bool InRoom() const override { return _inRoom; }
    const std::string& RoomName() const override { return _roomName; }
    void JoinRandomRoom(const RoomHashtable& expectedProperties, int expectedMaxPlayers) override;
    void JoinRoom(const std::string& name) override;
    void CreateRoom(const std::string& name, const RoomOptions& options) override;
    void LeaveRoom() override;

    bool IsMasterClient() const override { return _inRoom; }
    int MasterActorNumber() const override { return _inRoom ? LOCAL_ACTOR : 0; }
    int PlayerCount() const override { return _inRoom ? 1 : 0; }
    std::vector<RoomPlayer> Players() const override;
    std::optional<RoomPlayer> Player(int actorNumber) const override;

    std::optional<RoomValue> GetRoomProperty(std::string_view key) const override;
    void SetRoomProperties(const RoomHashtable& properties) override;
    const RoomValue* FindRoomProperty(Name key) const override;
    void SetRoomProperty(Name key, RoomValue value) override;

    Engine::GameObject* Instantiate(const std::string& templateName) override;
    void Destroy(Engine::GameObject* object) override;
    void RegisterSceneObject(NetworkObject& object, int viewId) override;
    void UnregisterSceneObject(NetworkObject& object) override;

    void Send(NetworkObject& target, Name name, RoomArgsView args, Delivery delivery) override;

    void AddCallbackTarget(RoomCallbacks* target) override;
    void RemoveCallbackTarget(RoomCallbacks* target) override;

    static constexpr int LOCAL_ACTOR = 1;

  private:
    template <class Call>
    void Post(Call call);
    void Notify(std::function<void(RoomCallbacks&)> call);
    bool IsTarget(RoomCallbacks* target) const;

    Engine::World& _world;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<RoomCallbacks*> _targets;
    RoomPlayer _local;
    RoomPropertyList _roomProperties;
    std::string _roomName = "Offline";
    bool _connected = true;
    bool _inRoom = true;
    int _nextViewId = 1;
};

}  // namespace Rooms
