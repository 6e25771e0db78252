#pragma once
// The scene-bound single-instance object that also receives the room network service's
// callbacks (the round engine, the table controllers). The rules are those of
// SingletonInScene<T>; the room callbacks are hooks that the rooms interface calls.

#include "ui/singleton_in_scene.h"

template <class T>
class NetworkSingletonInScene : public SingletonInScene<T> {};
