#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/handle.h"
#include "platform/rooms/room_property_list.h"
#include "platform/rooms/room_service.h"

namespace Rooms {

// The room service of a client of the room relay, whatever carries its frames: it turns the
// game's calls into the relay's wire format (services/rooms/relay_protocol.h) and the relay's
// frames into local state, objects, messages and callbacks. A transport derives from it, carries
// frames both ways and hands every frame it receives to Receive on the main thread. Local
// writes and messages take effect at once, as the service promises; the relay never echoes them.
class RelayRooms : public RoomService {
  public:
    explicit RelayRooms(Engine::World& world);
    ~RelayRooms() override;

    void Connect(const ConnectSettings& settings) override;
    void Disconnect() override;
    bool IsConnected() const override { return _connected; }
    bool InLobby() const override { return _connected && _inLobby && !_inRoom; }
    LinkState GetLinkState() const override { return _linkState; }

    int LocalActorNumber() const override { return _actor; }
    void SetLocalPlayerName(const std::string& name) override;
    const std::string& LocalPlayerName() const override { return _local.NickName; }
    void SetLocalPlayerProperties(const RoomHashtable& properties) override;

    bool InRoom() const override { return _inRoom; }
    const std::string& RoomName() const override { return _roomName; }
    void JoinRandomRoom(const RoomHashtable& expectedProperties, int expectedMaxPlayers) override;
    void JoinRandomOrCreateRoom(const RoomHashtable& expectedProperties, int expectedMaxPlayers,
                                const RoomOptions& options) override;
    void JoinRoom(const std::string& name) override;
    void CreateRoom(const std::string& name, const RoomOptions& options) override;
    void LeaveRoom() override;

    bool IsMasterClient() const override { return _inRoom && _master == _actor; }
    int MasterActorNumber() const override { return _inRoom ? _master : 0; }
    int PlayerCount() const override { return _inRoom ? static_cast<int>(_players.size()) : 0; }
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

  protected:
    // --- the transport's side
    // Opens a connection to the relay; frames sent before it is open may be dropped.
    virtual void OpenLink() = 0;
    virtual void CloseLink() = 0;
    virtual void Transmit(std::string frame) = 0;
    // One message from the relay (one frame or several, one a line), on the main thread.
    void Receive(const std::string& message);
    // Sends the connect frame of the last Connect again (a new link to the same relay).
    void SendConnect();
    Engine::World& GetWorld() { return _world; }
    // Guards what a transport posts to the main queue against this service's end.
    std::weak_ptr<bool> Alive() const { return _alive; }
    // Forgets the room and the connection, as after a disconnection.
    void Reset();
    // Announces a change of the link to the callbacks.
    void SetLinkState(LinkState state);
    // The link is gone for good: forgets the room and the connection and tells the game why.
    void EndLink(const std::string& cause);
    // The relay accepted the connect frame (a first connection or a return over a new link).
    virtual void OnRelayConnected() {}

  private:
    void ReceiveFrame(std::string_view frame);
    void Transmit(const nlohmann::json& message);
    void Handle(const nlohmann::json& event);
    void OnJoined(const nlohmann::json& event);
    void OnMessage(const nlohmann::json& event);
    void Notify(const std::function<void(RoomCallbacks&)>& call);
    bool IsTarget(RoomCallbacks* target) const;
    void MakeRemoteObject(int view, int owner, const std::string& templateName);
    void DestroyLocal(int view);
    void LeaveLocally();
    void UpdateSceneOwnership();
    RoomPlayer* FindPlayer(int actor);

    Engine::World& _world;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    ConnectSettings _settings;
    std::vector<RoomCallbacks*> _targets;
    bool _connected = false;
    LinkState _linkState = LinkState::Offline;
    bool _inLobby = false;
    bool _inRoom = false;
    std::string _roomName;
    int _actor = 0;
    int _master = 0;
    RoomPlayer _local;
    std::map<int, RoomPlayer> _players;
    RoomPropertyList _roomProperties;
    std::map<int, Engine::Handle<NetworkObject>> _objects;
    std::map<int, Engine::Handle<NetworkObject>> _sceneObjects;
    struct Pending {
        int from;
        std::string name;
        RoomArgs args;
    };
    // Messages for scene objects this client has not placed yet (a replay during a scene load).
    std::map<int, std::vector<Pending>> _pending;
    int _nextViewId = 1;
};

}  // namespace Rooms
