#pragma once
// The one persistent root object of a world, for code that has no scene object of its own and
// needs a place to run frame tasks; children made with CreateChild survive scene loads too.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fwd.h"

namespace Engine {

class DontDestroyMono : public Component {
  public:
    // The stored instance of the world, created on first use. The forms without a world use
    // the one whose frame, scene load or Scope runs on this thread, and throw
    // InvalidOperation("No world is current") when there is none (World::RequireCurrent).
    static DontDestroyMono* Instance(World& world);
    static DontDestroyMono* Instance();
    static GameObject* CreateChild(World& world, const std::string& name);
    static GameObject* CreateChild(const std::string& name);

  protected:
    void Awake() override;
};

// An empty component: only a host on which frame tasks run.
class SimpleMono : public Component {};

}  // namespace Engine
