/*
 * Keeps the message handlers of a game object and runs the one an incoming name matches. Hashes
 * and entries sit at the same index in two vectors, so both must grow together; the text is
 * compared only after a hash match, which keeps colliding names apart.
 */
#include "platform/rooms/network_object.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace Rooms {

void NetworkObject::On(const std::string& name, Handler handler) {
    const Name key(name);
    for (std::size_t i = 0; i < _hashes.size(); ++i)
        if (_hashes[i] == key.hash && _handlers[i].name == name) {
            // Registering a name again replaces its handler instead of adding a second one.
            _handlers[i].handler = std::move(handler);
            return;
        }
    _hashes.push_back(key.hash);
    _handlers.push_back({name, std::move(handler)});
}

bool NetworkObject::Receive(Name name, RoomArgsView args, const MessageInfo& info) {
    for (std::size_t i = 0; i < _hashes.size(); ++i)
        if (_hashes[i] == name.hash && _handlers[i].name == name.text) {
            _handlers[i].handler(args, info);
            return true;
        }
    GetWorld().GetLog().Write("Unknown message " + std::string(name.text) + " for " + GetGameObject().Name());
    return false;
}

}  // namespace Rooms
