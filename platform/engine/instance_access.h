#pragma once
// The static `Instance` of a single-instance class T, kept in the world's slot for T: of a
// given world, or, without one, of the world whose frame, scene load or Scope runs on this
// thread (World::Current). With no current world there is no instance: Instance() is nullptr.

#include "platform/engine/world.h"

namespace Engine {

template <class T>
class InstanceAccess {
  public:
    static T* Instance() {
        World* world = World::Current();
        return world ? world->GetInstance<T>() : nullptr;
    }
    static T* Instance(World& world) { return world.GetInstance<T>(); }
    static void SetInstance(World& world, T* instance) { world.SetInstance<T>(instance); }
};

}  // namespace Engine
