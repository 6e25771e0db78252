#pragma once
// A frame task that waits `delay` seconds of game time and then runs `action` if present.
// The caller starts it on one of its own components, so it stops with that component's object.
// Even a delay of 0 runs the action in a later frame, never while the task is being started.

#include <functional>

#include "platform/engine/task.h"

Engine::Task DelayCall(float delay, std::function<void()> action);
