#pragma once
// An object that exists once per scene: a second one raises "Duplicated Objects" (the first
// keeps the instance), and the instance is cleared when its object is destroyed, so every entry
// to the scene stores new objects.
//
// Derived classes that override Awake or OnDestroy call the base version.

#include "platform/engine/component.h"
#include "platform/engine/instance_access.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/world.h"

namespace Engine {

template <class T>
class SingletonInScene : public Component, public InstanceAccess<T> {
  protected:
    void Awake() override {
        World& world = GetWorld();
        if (world.GetInstance<T>())
            throw InvalidOperation("Duplicated Objects");
        world.SetInstance<T>(static_cast<T*>(this));
    }

    void OnDestroy() override {
        World& world = GetWorld();
        if (world.GetInstance<T>() == static_cast<T*>(this))
            world.SetInstance<T>(nullptr);
    }
};

}  // namespace Engine
