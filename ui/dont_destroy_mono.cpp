/*
 * Keeps one object per world alive across scene loads and hangs other objects under it. Instance
 * looks in the world's slot first and creates the object when the slot is empty. Awake fills that
 * slot, or destroys its own object when another instance already holds it.
 */
#include "ui/dont_destroy_mono.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

DontDestroyMono* DontDestroyMono::Instance() { return Instance(*Engine::World::Current()); }

DontDestroyMono* DontDestroyMono::Instance(Engine::World& world) {
    if (auto* existing = world.GetInstance<DontDestroyMono>()) return existing;
    Engine::GameObject* object = world.CreateObject("DontDestroyMono");
    object->AddComponent<DontDestroyMono>();
    // Relies on Awake having filled the slot by the time AddComponent returns; CreateChild
    // dereferences this result at once.
    return world.GetInstance<DontDestroyMono>();
}

Engine::GameObject* DontDestroyMono::CreateChild(const std::string& name) {
    return CreateChild(*Engine::World::Current(), name);
}

Engine::GameObject* DontDestroyMono::CreateChild(Engine::World& world, const std::string& name) {
    return world.CreateObject(name, &Instance(world)->GetGameObject());
}

void DontDestroyMono::Awake() {
    Engine::World& world = GetWorld();
    auto* existing = world.GetInstance<DontDestroyMono>();
    if (!existing) {
        world.SetInstance<DontDestroyMono>(this);
        world.DontDestroyOnLoad(&GetGameObject());
    } else if (existing != this) {
        world.Destroy(&GetGameObject());
    }
}
