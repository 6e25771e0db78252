/*
 * Finds or creates a world's single persistent root object and hangs children under it.
 */
#include "platform/engine/dont_destroy_mono.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace Engine {

DontDestroyMono* DontDestroyMono::Instance() {
    return Instance(World::RequireCurrent());
}

DontDestroyMono* DontDestroyMono::Instance(World& world) {
    if (auto* existing = world.GetInstance<DontDestroyMono>())
        return existing;
    GameObject* object = world.CreateObject("DontDestroyMono");
    object->AddComponent<DontDestroyMono>();
    // Attaching to an active object runs Awake at once, and Awake stores the instance, so this
    // second lookup finds it.
    return world.GetInstance<DontDestroyMono>();
}

GameObject* DontDestroyMono::CreateChild(const std::string& name) {
    return CreateChild(World::RequireCurrent(), name);
}

GameObject* DontDestroyMono::CreateChild(World& world, const std::string& name) {
    return world.CreateObject(name, &Instance(world)->GetGameObject());
}

void DontDestroyMono::Awake() {
    World& world = GetWorld();
    auto* existing = world.GetInstance<DontDestroyMono>();
    if (!existing) {
        world.SetInstance<DontDestroyMono>(this);
        world.DontDestroyOnLoad(&GetGameObject());
    } else if (existing != this) {
        // A later copy destroys its own whole object, not just the component, and the registered
        // instance stays.
        world.Destroy(&GetGameObject());
    }
}

}  // namespace Engine
