#include "platform/rooms/network_object.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Rooms {

void NetworkObject::On(const std::string& name, Handler handler) {
    const Name key(name);
    for (auto& entry : _handlers)
        if (entry.hash == key.hash && entry.name == name) {
            entry.handler = std::move(handler);
            return;
        }
    _handlers.push_back({key.hash, name, std::move(handler)});
}

bool NetworkObject::Receive(Name name, RoomArgsView args, const MessageInfo& info) {
    for (const auto& entry : _handlers)
        if (entry.hash == name.hash && entry.name == name.text) {
            entry.handler(args, info);
            return true;
        }
    GetWorld().GetLog().Write("Unknown message " + std::string(name.text) + " for " + GetGameObject().Name());
    return false;
}

}  // namespace Rooms
