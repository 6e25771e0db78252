#pragma once
// Tools for whoever debugs the game, present only when the client runs with --debug: wiping
// every local preference. Lives on the button that offers it; the flag belongs to the world.

#include "platform/engine/component.h"

class DebuggingOptions : public Engine::Component {
  public:
    static bool Enabled(Engine::World& world);
    static void SetEnabled(Engine::World& world, bool enabled);

    // Deletes every entry of the preference store; does nothing without --debug.
    void DeletePlayerPrefs();
};
