#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/rooms/message_info.h"
#include "platform/rooms/name.h"
#include "platform/rooms/room_value.h"

namespace Rooms {

// The network identity of a game object: the same object on every client of a room. It is
// made by the room service (RoomService::Instantiate, owned by the client that made it) or placed in
// the scene with a fixed id (RegisterSceneObject, owned by the room). The object's behaviours
// register a handler per message name; the room service calls Receive on every client.
class NetworkObject : public Engine::Component {
  public:
    using Handler = std::function<void(RoomArgsView args, const MessageInfo& info)>;

    int ViewId() const { return _viewId; }
    // The player number of the owning client; 0 for a scene object.
    int OwnerActorNumber() const { return _ownerActorNumber; }
    // True on the client that owns the object (for a scene object: the master client).
    bool IsMine() const { return _isMine; }

    void On(const std::string& name, Handler handler);
    // Runs the handler of that name; false (and a log line) when the object has none.
    bool Receive(Name name, RoomArgsView args, const MessageInfo& info);

    // Set by the room service adapters.
    void Assign(int viewId, int ownerActorNumber, bool isMine) {
        _viewId = viewId;
        _ownerActorNumber = ownerActorNumber;
        _isMine = isMine;
    }

  private:
    struct Entry {
        std::string name;
        Handler handler;
    };
    // The hashes apart from the entries, so that a lookup scans one short array.
    std::vector<std::uint64_t> _hashes;
    std::vector<Entry> _handlers;
    int _viewId = 0;
    int _ownerActorNumber = 0;
    bool _isMine = false;
};

}  // namespace Rooms
