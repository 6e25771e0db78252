#pragma once
// Builds the shared interface of a world: the SharedUIManager object, drawn above every scene,
// with the pop-up (three button slots) and the busy indicator, both hidden. Scenes call it when
// they load; a second build in the same world removes itself again.

#include "platform/engine/fwd.h"

class SharedUIManager;

SharedUIManager* BuildSharedUI(Engine::World& world);
