#pragma once
// One game client: its objects and scenes, clock, random numbers, log, input, preferences,
// outside services and single-instance objects. Nothing of a client lives in process-wide
// statics, so tests can run several worlds side by side in one process.
//
// Its parts are reached four ways, each for one kind of part:
// - GetService<T>: the outside-service interfaces of platform/ (rooms, backend, social network,
//   pictures, audio, the web client), set by the client or a test and replaceable by a twin.
// - GetOrCreate<T> / Find<T>: world-local state of game code (registries, shared events, the
//   record carried across a scene load), made on first use.
// - GetInstance<T>: the single-instance objects (Singleton, SingletonInScene, DontDestroyMono),
//   read through their static T::Instance(world) or T::Instance().
// - Static facades (PrefManager, ResourceManager, GameManager, ...) that take no world read the
//   current one (Current below). Without a current world a facade that only looks something up
//   finds nothing and gives its documented default; one that must read or change the world's
//   state throws InvalidOperation("No world is current") through RequireCurrent. Code that has a
//   world at hand passes it to the facade's World& overload where there is one.
//
// A frame (Tick): the clock advances, the service queue is drained, Update runs, frame tasks
// resume, LateUpdate runs, a requested scene load takes place, destroyed objects are freed.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/event.h"
#include "platform/engine/fwd.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/main_queue.h"
#include "platform/engine/random.h"
#include "platform/engine/task_scheduler.h"

namespace Engine {

struct WorldOptions {
    std::uint64_t seed = 0x7a5c1e2b9d3f4a61ULL;
    bool quietLog = false;
};

class World {
  public:
    explicit World(WorldOptions options = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Clock& GetClock() { return _clock; }
    Random& GetRandom() { return _random; }
    Log& GetLog() { return _log; }
    Input& GetInput() { return _input; }
    MainQueue& Queue() { return _queue; }
    TaskScheduler& Tasks() { return _tasks; }

    PreferenceStore& Prefs() { return *_prefs; }
    void SetPrefs(std::unique_ptr<PreferenceStore> prefs);
    ProtectedStore& Protected() { return *_protected; }
    void SetProtected(std::unique_ptr<ProtectedStore> store);

    // --- objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Marks the root of the object to survive scene loads.
    void DontDestroyOnLoad(GameObject* object);
    std::size_t ObjectCount() const;

    template <class T>
    T* FindObjectOfType() const {
        for (const auto& object : _objects)
            if (object->IsAlive() && object->ActiveInHierarchy())
                if (auto* t = object->GetComponent<T>())
                    return t;
        return nullptr;
    }
    GameObject* Find(const std::string& name) const;

    // --- templates, instantiated by name
    using Builder = std::function<void(GameObject&)>;
    void RegisterTemplate(const std::string& name, Builder builder);
    bool HasTemplate(const std::string& name) const { return _templates.count(name) > 0; }
    // A new object named after the template, built by it; nullptr (and a log line) if unknown.
    GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);

    // --- scenes, loaded by name with replace semantics
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Inside a frame the load happens at the end of that frame; outside, at once.
    void LoadScene(const std::string& name);
    const std::string& ActiveScene() const { return _activeScene; }
    Event<const std::string&> SceneLoaded;

    // --- frames
    void Tick(double realSeconds);
    // Resumes the tasks that wait for the end of the frame; the client calls it after drawing.
    void EndOfFrame();
    // Runs frames of `step` seconds until `seconds` of game time have passed.
    void FastForward(double seconds, double step = 1.0 / 60.0);
    // Runs one frame that jumps to the next timed wait (at most maxStep ahead), or one of
    // minStep when something waits frame by frame. For headless runs at full speed.
    void AdvanceToNextWake(double minStep, double maxStep);
    // The real seconds until the first timed wait of a task ends, at most limit (0 when one is
    // due). Waits for the next frame or for a condition are not counted.
    double SecondsToNextWake(double limit) const;
    void Render(Renderer& renderer);
    // The live, active root objects in drawing order.
    std::vector<GameObject*> RootsInRenderOrder() const;
    bool InFrame() const { return _inFrame; }

    // --- single-instance objects (one slot per type, per world)
    template <class T>
    T* GetInstance() const {
        auto found = _instances.find(std::type_index(typeid(T)));
        return found == _instances.end() ? nullptr : static_cast<T*>(found->second);
    }
    template <class T>
    void SetInstance(T* instance) {
        if (instance)
            _instances[std::type_index(typeid(T))] = instance;
        else
            _instances.erase(std::type_index(typeid(T)));
    }

    // --- world-local state: one value per type, made on first use and kept until the world
    // ends. Registries and shared events of game code live here, not among the services. A type
    // with a constructor taking the world gets it.
    template <class T>
    T& GetOrCreate() {
        auto& slot = _state[std::type_index(typeid(T))];
        if (!slot) {
            if constexpr (std::is_constructible_v<T, World&>)
                slot = std::make_shared<T>(*this);
            else
                slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }
    // The value if it was made, else nullptr.
    template <class T>
    T* Find() const {
        auto found = _state.find(std::type_index(typeid(T)));
        return found == _state.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    // --- outside services: only the interfaces of platform/, one per type. Game code's own
    // registries and events are world-local state (GetOrCreate), not services.
    template <class T>
    void SetService(std::shared_ptr<T> service) {
        _services[std::type_index(typeid(T))] = std::move(service);
    }
    template <class T>
    T* GetService() const {
        auto found = _services.find(std::type_index(typeid(T)));
        return found == _services.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    // The world whose code runs on this thread now: set while a world ticks (its queue, Update,
    // frame tasks), loads a scene, builds or adds components or is destroyed, and by a Scope.
    // nullptr when none is.
    static World* Current();
    // Current(), for code that cannot go on without a world; throws InvalidOperation("No world
    // is current") when none is.
    static World& RequireCurrent();
    class Scope {
      public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        World* _previous;
    };

  private:
    friend class GameObject;

    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component& component);
    void ApplySceneLoad(const std::string& name);
    void Sweep();
    template <class Hook>
    void ForEachLiveComponent(Hook hook);
    void RenderObject(GameObject& object, Renderer& renderer);

    Clock _clock;
    Random _random;
    Log _log;
    Input _input;
    MainQueue _queue;
    TaskScheduler _tasks;
    std::unique_ptr<PreferenceStore> _prefs;
    std::unique_ptr<ProtectedStore> _protected;

    std::vector<std::unique_ptr<GameObject>> _objects;
    bool _needsSweep = false;
    bool _inFrame = false;
    bool _destroying = false;

    std::map<std::string, Builder> _templates;
    std::map<std::string, SceneBuilder> _scenes;
    std::string _activeScene;
    std::string _pendingScene;
    bool _hasPendingScene = false;

    std::unordered_map<std::type_index, void*> _instances;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _services;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _state;
};

}  // namespace Engine
