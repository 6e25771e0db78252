#pragma once
// The client's own keys: the back key (Escape) of every scene, the shared button click, and,
// with --debug, the debugging flag of the interface. Set up once per world, before the first
// scene loads.

#include "platform/engine/fwd.h"

struct ClientKeysOptions {
    bool debug = false;
};

void SetUpClientKeys(Engine::World& world, const ClientKeysOptions& options);
