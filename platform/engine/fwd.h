#pragma once
// Forward declarations of the engine layer, to keep headers light.

namespace Engine {
class World;
class GameObject;
class Component;
class Clock;
class Random;
class Log;
class Input;
class MainQueue;
class TaskScheduler;
class PreferenceStore;
class ProtectedStore;
class Renderer;
class Task;
class TaskHandle;
struct TaskState;
template <class T>
class Handle;
}  // namespace Engine
