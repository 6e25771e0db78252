#pragma once
// A game object: a named node of the scene tree with an active flag and components.
// The world owns every object; destroying one destroys its children and components at once
// (handles read as gone immediately) and frees their memory at the end of the frame.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fwd.h"
#include "platform/engine/handle.h"

namespace Engine {

class GameObject {
  public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    World& GetWorld() const { return *_world; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    bool IsAlive() const { return _lifetime->alive; }
    Handle<GameObject> GetHandle() { return Handle<GameObject>(this, _lifetime); }

    GameObject* Parent() const { return _parent; }
    // Moves this object under another one (or to the root with nullptr).
    void SetParent(GameObject* parent);
    const std::vector<GameObject*>& Children() const { return _children; }
    GameObject* FindChild(const std::string& name) const;
    GameObject& Root();

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    found.push_back(t);
        return found;
    }

    // Depth first, this object included; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (auto* child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }

    std::size_t ComponentCount() const { return _components.size(); }

    // Root objects are drawn (and hit by the pointer) in ascending sorting order, and in creation
    // order within one order: shared overlays that outlive scene loads stay on top.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

  private:
    friend class World;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    void RefreshHierarchy(bool activeInHierarchy);
    void RunEnable(Component& component);
    void RunDisable(Component& component);

    World* _world;
    std::string _name;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _survivesSceneLoad = false;
    int _sortingOrder = 0;
    std::shared_ptr<Lifetime> _lifetime = std::make_shared<Lifetime>();
};

}  // namespace Engine
