/*
 * Drives component lifecycles and the object tree. A component wakes in Attach or, if its object
 * is inactive then, in RefreshHierarchy, which SetParent and SetActive call with the newly
 * computed state and which passes it down to the children. RunEnable and RunDisable keep OnEnable
 * and OnDisable paired through one flag. Hooks can change the same objects while these loops run,
 * so the state is checked again after them.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace Engine {

World& Component::GetWorld() const {
    return _gameObject->GetWorld();
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && _enabled && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // On an inactive object only the flag changes; RefreshHierarchy reads it at the next
    // activation.
    if (!IsAlive() || !_gameObject->ActiveInHierarchy())
        return;
    if (enabled)
        _gameObject->RunEnable(*this);
    else
        _gameObject->RunDisable(*this);
}

TaskHandle Component::StartCoroutine(Task task) {
    return GetWorld().Tasks().Start(*this, std::move(task));
}

void Component::StopCoroutine(const TaskHandle& task) {
    if (auto state = task.State())
        if (state->owner == this)
            GetWorld().Tasks().Stop(state);
}

void Component::StopAllCoroutines() {
    auto tasks = _tasks;  // stopping edits the list
    for (auto& state : tasks)
        GetWorld().Tasks().Stop(state);
}

void Component::ReleaseTask(TaskState* state) {
    auto found =
        std::find_if(_tasks.begin(), _tasks.end(), [state](const auto& s) { return s.get() == state; });
    if (found != _tasks.end())
        _tasks.erase(found);
}

GameObject::GameObject(World& world, std::string name) : _world(&world), _name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Root() {
    GameObject* node = this;
    while (node->_parent)
        node = node->_parent;
    return *node;
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (auto* child : _children)
        if (child->IsAlive() && child->_name == name)
            return child;
    return nullptr;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == _parent || parent == this || !IsAlive())
        return;
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this)
            return;  // would make a cycle
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        _survivesSceneLoad = false;  // the root decides
    }
    // Without a parent, the object's own flag alone decides.
    RefreshHierarchy(_activeSelf && (!parent || parent->_activeInHierarchy));
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || !IsAlive())
        return;
    _activeSelf = active;
    RefreshHierarchy(active && (!_parent || _parent->_activeInHierarchy));
}

void GameObject::RunEnable(Component& c) {
    if (c._enableHookRan)
        return;
    // Set before the hook, so a nested call from inside OnEnable cannot run it twice.
    c._enableHookRan = true;
    c.OnEnable();
}

void GameObject::RunDisable(Component& c) {
    if (!c._enableHookRan)
        return;
    c._enableHookRan = false;
    c.OnDisable();
}

void GameObject::RefreshHierarchy(bool activeInHierarchy) {
    // Children derive their state from this one, so an unchanged value needs no walk down the
    // subtree.
    if (_activeInHierarchy == activeInHierarchy || !IsAlive())
        return;
    // Makes this world the current one, which hooks need for calls such as
    // DontDestroyMono::Instance() without a world.
    World::Scope scope(*_world);
    _activeInHierarchy = activeInHierarchy;
    // Goes by index because a hook may attach components and so reallocate the vector; new ones
    // are visited too, and their flags prevent a second Awake or OnEnable.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (!c.IsAlive())
            continue;
        if (activeInHierarchy) {
            if (!c._awoken) {
                c._awoken = true;
                c.Awake();
                if (!IsAlive() || !_activeInHierarchy)
                    return;
            }
            if (c._enabled && c.IsAlive())
                RunEnable(c);
        } else {
            RunDisable(c);
            // This also reaches disabled components, whereas SetEnabled(false) by itself stops no
            // tasks.
            c.StopAllCoroutines();
        }
        if (!IsAlive() || _activeInHierarchy != activeInHierarchy)
            return;  // a hook changed it again
    }
    // Works on a copy because hooks may reparent children; the _parent test skips those that have
    // moved away.
    auto children = _children;
    for (auto* child : children)
        if (child->IsAlive() && child->_parent == this)
            child->RefreshHierarchy(child->_activeSelf && _activeInHierarchy);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    if (!IsAlive() || !_activeInHierarchy)
        return;  // Awake waits for the first activation
    World::Scope scope(*_world);
    c._awoken = true;
    c.Awake();
    // Awake may have destroyed, deactivated or disabled what it belongs to, so everything is
    // checked again before OnEnable.
    if (IsAlive() && c.IsAlive() && _activeInHierarchy && c._enabled)
        RunEnable(c);
}

}  // namespace Engine
