#pragma once
// The base of every behaviour attached to a game object. The engine drives the lifecycle
// through one non-virtual loop; a component overrides only the hooks it needs:
//   Awake      once, when it is added to an active object (or when its object first activates)
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update
//   Update, LateUpdate  every frame while active and enabled
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when it or its object is destroyed (if Awake ran)
// Frame tasks started on a component stop when its object is deactivated or destroyed.

#include <memory>
#include <vector>

#include "platform/engine/fwd.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"

namespace Engine {

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *_gameObject; }
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsAlive() const { return _lifetime && _lifetime->alive; }
    bool IsActiveAndEnabled() const;

    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(const TaskHandle& task);
    void StopAllCoroutines();
    std::size_t RunningTaskCount() const { return _tasks.size(); }

    const std::shared_ptr<Lifetime>& GetLifetime() const { return _lifetime; }

    // Engine internals: the scheduler records the tasks that this component owns.
    void AdoptTask(std::shared_ptr<TaskState> state) { _tasks.push_back(std::move(state)); }
    void ReleaseTask(TaskState* state);

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty defaults mark themselves, so the frame loop stops calling hooks that do nothing.
    // An override must not call them.
    virtual void Update() { _noUpdate = true; }
    virtual void LateUpdate() { _noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Draws this component; called in hierarchy order while active and enabled.
    virtual void OnRender(Renderer&) {}

  private:
    friend class GameObject;
    friend class World;

    GameObject* _gameObject = nullptr;
    std::shared_ptr<Lifetime> _lifetime = std::make_shared<Lifetime>();
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableHookRan = false;  // OnEnable ran without a matching OnDisable yet
    bool _noUpdate = false;
    bool _noLateUpdate = false;
    std::vector<std::shared_ptr<TaskState>> _tasks;
};

// A weak handle to a component of any type.
template <class T>
Handle<T> HandleOf(T* component) {
    if (!component)
        return {};
    return Handle<T>(component, component->GetLifetime());
}

}  // namespace Engine
