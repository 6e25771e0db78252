#include "ui/debugging_options.h"

#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/world.h"

namespace {

struct DebugFlag {
    bool enabled = false;
};

}  // namespace

bool DebuggingOptions::Enabled(Engine::World& world) {
    return world.GetOrCreate<DebugFlag>().enabled;
}

void DebuggingOptions::SetEnabled(Engine::World& world, bool enabled) {
    world.GetOrCreate<DebugFlag>().enabled = enabled;
}

void DebuggingOptions::DeletePlayerPrefs() {
    Engine::World& world = GetWorld();
    if (!Enabled(world))
        return;
    world.Prefs().DeleteAll();
    world.Prefs().Save(world.GetLog());
    world.GetLog().Write("Preferences deleted");
}
