#include "platform/rooms/network_object.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Rooms {

void NetworkObject::On(std::string name, Handler handler) {
    for (auto& entry : _handlers)
        if (entry.name == name) {
            entry.handler = std::move(handler);
            return;
        }
    _handlers.push_back({std::move(name), std::move(handler)});
}

bool NetworkObject::Receive(std::string_view name, const RoomArgs& args, const MessageInfo& info) {
    for (const auto& entry : _handlers)
        if (entry.name == name) {
            entry.handler(args, info);
            return true;
        }
    GetWorld().GetLog().Write("Unknown message " + std::string(name) + " for " + GetGameObject().Name());
    return false;
}

}  // namespace Rooms
