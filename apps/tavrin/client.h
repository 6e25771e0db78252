#pragma once
// Runs the tavrin client: the data directory and preferences, the world and its scenes, the
// window (unless headless) and the main loop.

#include "apps/tavrin/client_options.h"

int RunClient(const ClientOptions& options);
