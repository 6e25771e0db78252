#pragma once
// A manager that exists once per world for the whole run and survives scene loads. The first
// object created keeps the instance (and runs OnInit once); a later copy, for example from a
// scene loaded again, destroys its own object at once. The instance is never cleared.
//
// Derived classes that override Awake call Singleton<T>::Awake() first and return when the
// object is no longer alive.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instance_access.h"
#include "platform/engine/world.h"

namespace Engine {

template <class T>
class Singleton : public Component, public InstanceAccess<T> {
  protected:
    virtual void OnInit() {}

    void Awake() override {
        World& world = GetWorld();
        T* existing = world.GetInstance<T>();
        if (!existing) {
            world.SetInstance<T>(static_cast<T*>(this));
            world.DontDestroyOnLoad(&GetGameObject());
            OnInit();
        } else if (existing != this) {
            world.Destroy(&GetGameObject());
        }
    }
};

}  // namespace Engine
