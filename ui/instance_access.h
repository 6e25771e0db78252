#pragma once
// The static `Instance` of a single-instance class T, kept in the world's slot for T: the
// world whose code runs now (World::Current), or a given one.

#include "platform/engine/world.h"

template <class T>
class InstanceAccess {
public:
    static T* Instance() {
        Engine::World* world = Engine::World::Current();
        return world ? world->GetInstance<T>() : nullptr;
    }
    static T* Instance(Engine::World& world) { return world.GetInstance<T>(); }
    static void SetInstance(Engine::World& world, T* instance) { world.SetInstance<T>(instance); }
};
