#pragma once
// The one persistent root object of a world, for code that has no scene object of its own and
// needs a place to run frame tasks; children made with CreateChild survive scene loads too.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fwd.h"

namespace Engine {

class DontDestroyMono : public Component {
public:
    // The stored instance of the current world, created on first use.
    static DontDestroyMono* Instance();
    static DontDestroyMono* Instance(World& world);
    static GameObject* CreateChild(const std::string& name);
    static GameObject* CreateChild(World& world, const std::string& name);

protected:
    void Awake() override;
};

// An empty component: only a host on which frame tasks run.
class SimpleMono : public Component {};

}  // namespace Engine
