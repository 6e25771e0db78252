#pragma once
// The scene-bound single-instance object that also receives the room network service's
// callbacks (the round engine, the table controllers). The rules are those of
// SingletonInScene<T>; while it is enabled it is a callback target of the world's room service
// and overrides the RoomCallbacks hooks it needs.
//
// Derived classes that override OnEnable or OnDisable call the base version.

#include "platform/engine/singleton_in_scene.h"
#include "platform/rooms/room_callbacks.h"
#include "platform/rooms/room_service.h"

namespace Rooms {

template <class T>
class NetworkSingletonInScene : public Engine::SingletonInScene<T>, public RoomCallbacks {
  protected:
    // The world's room service, or none.
    Rooms::RoomService* RoomService() const {
        return this->GetWorld().template GetService<Rooms::RoomService>();
    }
    // The room service this object registered with when it was enabled; a scene's room service
    // outlives the scene's objects, so hot paths may use it without a lookup.
    Rooms::RoomService* CachedRoomService() const { return _registeredWith; }

    void OnEnable() override {
        _registeredWith = RoomService();
        if (_registeredWith)
            _registeredWith->AddCallbackTarget(this);
    }
    void OnDisable() override {
        // The service may have been replaced meanwhile; only the one registered with is told.
        if (_registeredWith && _registeredWith == RoomService())
            _registeredWith->RemoveCallbackTarget(this);
        _registeredWith = nullptr;
    }

  private:
    Rooms::RoomService* _registeredWith = nullptr;
};

}  // namespace Rooms
