#pragma once
// Gives the resource manager the built-in avatar pictures before any table has opened, so that
// the home screen's card and the avatar selection show them; a table's own pictures replace them
// later. Painted on first draw, so a run without a window paints nothing.

#include "platform/engine/fwd.h"

void InstallMenuAvatars(Engine::World& world);
