/*
 * Runs one client's objects through their lives: creation, frames, drawing, scene changes and
 * destruction. Entry points that run game code open a Scope first, so that the code finds its
 * world through Current. Destroying only runs the hooks, marks things dead and unlinks them; their
 * memory stays until Sweep at the end of a Tick, so loops further up the call stack can still test
 * the pointers they hold. A scene load asked for during a frame likewise waits until the frame's
 * passes are over.
 */
#include "platform/engine/world.h"

#include <algorithm>

#include "platform/engine/invalid_operation.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/protected_store.h"

namespace Engine {

namespace {
// One pointer per thread, so worlds that run on different threads do not replace each other here.
thread_local World* currentWorld = nullptr;
}

World* World::Current() {
    return currentWorld;
}

World& World::RequireCurrent() {
    if (!currentWorld)
        throw InvalidOperation("No world is current");
    return *currentWorld;
}

// Remembers the world that was current, so scopes nest: when one world runs code inside another's,
// the outer one is current again afterwards.
World::Scope::Scope(World& world) : _previous(currentWorld) {
    currentWorld = &world;
}
World::Scope::~Scope() {
    currentWorld = _previous;
}

// _tasks is given the clock and the log, which must therefore stay declared before it in the
// class.
World::World(WorldOptions options)
    : _random(options.seed),
      _tasks(_clock, _log),
      _prefs(std::make_unique<PreferenceStore>()),
      _protected(std::make_unique<MemoryProtectedStore>()) {
    _log.SetQuiet(options.quietLog);
}

World::~World() {
    Scope scope(*this);
    _destroying = true;
    // Goes by index and reads the size each time, because an OnDestroy hook may create objects and
    // make the vector grow. Roots go first and take their children along; the second loop ends
    // what is still alive after that.
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        GameObject* object = _objects[i].get();
        if (object->IsAlive() && !object->Parent())
            DestroyNow(object);
    }
    for (std::size_t i = 0; i < _objects.size(); ++i)
        if (_objects[i]->IsAlive())
            DestroyNow(_objects[i].get());
    // The slots hold plain pointers into the objects, so they are emptied before the objects are
    // freed. Preferences are saved last, to include what OnDestroy hooks wrote.
    _instances.clear();
    _objects.clear();
    if (_prefs)
        _prefs->SaveIfDirty(_log);
}

// A null store is ignored, as Prefs() dereferences the pointer without a check; SetProtected does
// the same for Protected().
void World::SetPrefs(std::unique_ptr<PreferenceStore> prefs) {
    if (prefs)
        _prefs = std::move(prefs);
}

void World::SetProtected(std::unique_ptr<ProtectedStore> store) {
    if (store)
        _protected = std::move(store);
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* object = _objects.back().get();
    // With a dead parent the new object becomes a root. With a live one it takes over the parent's
    // active state, so a child of an inactive object starts inactive in the hierarchy.
    if (parent && parent->IsAlive()) {
        object->_parent = parent;
        parent->_children.push_back(object);
        object->_activeInHierarchy = parent->_activeInHierarchy;
    }
    return object;
}

std::size_t World::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(_objects.begin(), _objects.end(), [](const auto& o) { return o->IsAlive(); }));
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& object : _objects)
        if (object->IsAlive() && object->ActiveInHierarchy() && object->Name() == name)
            return object.get();
    return nullptr;
}

// The mark goes on the root because a scene load tests only roots; the whole tree then survives
// with it.
void World::DontDestroyOnLoad(GameObject* object) {
    if (object && object->IsAlive())
        object->Root()._survivesSceneLoad = true;
}

void World::Destroy(GameObject* object) {
    if (!object || !object->IsAlive())
        return;
    Scope scope(*this);
    DestroyNow(object);
}

void World::Destroy(Component* component) {
    if (!component || !component->IsAlive())
        return;
    Scope scope(*this);
    DestroyComponentNow(*component);
}

void World::DestroyComponentNow(Component& c) {
    GameObject& owner = c.GetGameObject();
    if (owner.ActiveInHierarchy())
        owner.RunDisable(c);
    c.StopAllCoroutines();
    const bool awoken = c._awoken;
    // Marked dead before OnDestroy, so a Destroy of the same component from within the hook
    // returns at once. A component that never awoke gets no OnDestroy.
    c._lifetime->alive = false;
    if (awoken)
        c.OnDestroy();
    _needsSweep = true;
}

void World::DestroyNow(GameObject* object) {
    if (!object->IsAlive())
        return;
    // A copy, since each child takes itself out of _children when it is destroyed. Children
    // therefore end before their parent.
    auto children = object->_children;
    for (auto* child : children)
        DestroyNow(child);
    // Disable first, then destroy, as a deactivation followed by the end of the object.
    if (object->_activeInHierarchy)
        for (auto& c : object->_components)
            if (c->IsAlive())
                object->RunDisable(*c);
    for (auto& c : object->_components)
        c->StopAllCoroutines();
    // The object already counts as dead and inactive when its components' OnDestroy runs, but it
    // is still linked to its parent, which a hook can therefore reach.
    object->_activeInHierarchy = false;
    object->_lifetime->alive = false;
    for (auto& c : object->_components) {
        if (!c->IsAlive())
            continue;
        const bool awoken = c->_awoken;
        c->_lifetime->alive = false;
        if (awoken)
            c->OnDestroy();
    }
    if (object->_parent) {
        auto& siblings = object->_parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
        object->_parent = nullptr;
    }
    object->_children.clear();
    _needsSweep = true;
}

void World::RegisterTemplate(const std::string& name, Builder builder) {
    _templates[name] = std::move(builder);
}

GameObject* World::Instantiate(const std::string& name, GameObject* parent) {
    auto found = _templates.find(name);
    if (found == _templates.end()) {
        _log.Write("Unknown template: " + name);
        return nullptr;
    }
    Scope scope(*this);
    GameObject* object = CreateObject(name, parent);
    // The object already has its name and parent when the builder runs. The builder may register
    // further templates, as inserting into a std::map leaves found valid.
    found->second(*object);
    return object;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    _scenes[name] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
    if (_inFrame) {
        // There is one slot, so of several requests in a frame only the last is loaded.
        _pendingScene = name;
        _hasPendingScene = true;
        return;
    }
    ApplySceneLoad(name);
}

// Destroys the roots not marked to survive, then builds the new scene beside the survivors. The
// name is set before the builder runs, so ActiveScene already gives the new one there. For an
// unknown name the old objects are gone all the same, and SceneLoaded still fires.
void World::ApplySceneLoad(const std::string& name) {
    Scope scope(*this);
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        GameObject* object = _objects[i].get();
        if (object->IsAlive() && !object->_parent && !object->_survivesSceneLoad)
            DestroyNow(object);
    }
    _activeScene = name;
    auto found = _scenes.find(name);
    if (found == _scenes.end()) {
        _log.Write("Unknown scene: " + name);
    } else {
        found->second(*this);
    }
    SceneLoaded.Invoke(name);
}

// Calls the hook on each component that is alive, enabled and awoken, in active objects. It works
// by index because a hook may create objects or add components, which can move the vectors'
// storage.
template <class Hook>
void World::ForEachLiveComponent(Hook hook) {
    const std::size_t count = _objects.size();  // objects created in this pass begin next frame
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* object = _objects[i].get();
        if (!object->IsAlive() || !object->_activeInHierarchy)
            continue;
        // Fixed before the hooks run, so components added to this object meanwhile wait for a
        // later pass.
        const std::size_t components = object->_components.size();
        for (std::size_t j = 0; j < components; ++j) {
            Component* c = object->_components[j].get();
            if (!c->IsAlive() || !c->_enabled || !c->_awoken)
                continue;
            hook(*c);
            // The hook may have destroyed or deactivated its own object; the remaining components
            // must then not run.
            if (!object->IsAlive() || !object->_activeInHierarchy)
                break;
        }
    }
}

void World::Tick(double realSeconds) {
    Scope scope(*this);
    _inFrame = true;
    _clock.BeginFrame(realSeconds);
    _queue.Drain();
    // Start comes right before a component's first Update. If Start turns the component off, that
    // Update is skipped, but _started stays set, so Start does not run again.
    ForEachLiveComponent([](Component& c) {
        if (!c._started) {
            c._started = true;
            c.Start();
            if (!c.IsActiveAndEnabled())
                return;
        }
        if (!c._noUpdate)
            c.Update();
    });
    _tasks.RunFrame();
    // This pass counts the objects anew and so meets those made during Update; the _started test
    // holds their LateUpdate back until they have had Start.
    ForEachLiveComponent([](Component& c) {
        if (c._started && !c._noLateUpdate)
            c.LateUpdate();
    });
    // Cleared before the pending load, so a LoadScene called by the scene's builder takes effect
    // at once instead of waiting a frame.
    _inFrame = false;
    if (_hasPendingScene) {
        _hasPendingScene = false;
        ApplySceneLoad(_pendingScene);
    }
    _input.EndFrame();
    _prefs->SaveIfDirty(_log);
    // Last, when none of this frame's loops still holds a pointer to a dead object.
    Sweep();
}

void World::EndOfFrame() {
    Scope scope(*this);
    _tasks.RunEndOfFrame();
}

void World::FastForward(double seconds, double step) {
    if (step <= 0)
        step = 1.0 / 60.0;
    const double end = _clock.Time() + seconds;
    // The small tolerance keeps rounding errors from adding one more, nearly empty frame.
    while (_clock.Time() + 1e-9 < end) {
        // Tick takes real seconds, so the game time left is divided by the time scale: 0.5 s left
        // at scale 2 needs a frame of 0.25 s. The scale is read anew each time, as a frame may
        // change it.
        const double remaining = (end - _clock.Time()) / std::max(_clock.TimeScale(), 1e-9);
        Tick(std::min(step, remaining));
    }
}

void World::AdvanceToNextWake(double minStep, double maxStep) {
    double step = maxStep;
    if (_tasks.HasPerFrameWaits()) {
        step = minStep;
    } else if (auto wake = _tasks.NextScaledWake()) {
        const double scale = std::max(_clock.TimeScale(), 1e-9);
        // A wait that ends 3 game seconds ahead at scale 2 gives a step of 1.5 real seconds, then
        // kept within minStep and maxStep.
        step = std::clamp((*wake - _clock.Time()) / scale, minStep, maxStep);
    }
    Tick(step);
}

// Takes the nearest of the limit, the first game-time wait and the first real-time wait. With
// limit 5, a wait 3 game seconds away at scale 2 gives 1.5, and a real one 1 second away lowers
// that to 1. At scale 0 game time stands still, so game-time waits are left out. An overdue wait
// gives 0.
double World::SecondsToNextWake(double limit) const {
    double seconds = limit;
    if (auto wake = _tasks.NextScaledWake()) {
        const double scale = _clock.TimeScale();
        if (scale > 0)
            seconds = std::min(seconds, (*wake - _clock.Time()) / scale);
    }
    if (auto wake = _tasks.NextRealWake())
        seconds = std::min(seconds, *wake - _clock.UnscaledTime());
    return std::max(seconds, 0.0);
}

std::vector<GameObject*> World::RootsInRenderOrder() const {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects)
        if (object->IsAlive() && !object->_parent && object->_activeInHierarchy)
            roots.push_back(object.get());
    // The sort is stable, so roots of equal sorting order keep their creation order and the newer
    // one is drawn later.
    std::stable_sort(roots.begin(), roots.end(), [](const GameObject* a, const GameObject* b) {
        return a->_sortingOrder < b->_sortingOrder;
    });
    return roots;
}

void World::Render(Renderer& renderer) {
    Scope scope(*this);
    // The list is a snapshot, so each root is tested again: drawing an earlier one may have
    // destroyed or deactivated it.
    for (GameObject* root : RootsInRenderOrder())
        if (root->IsAlive() && root->_activeInHierarchy)
            RenderObject(*root, renderer);
}

// An object draws before its children, and these follow in list order, so children appear over
// their parent.
void World::RenderObject(GameObject& object, Renderer& renderer) {
    for (auto& c : object._components)
        if (c->IsAlive() && c->_enabled && c->_awoken)
            c->OnRender(renderer);
    for (auto* child : object._children)
        if (child->IsAlive() && child->_activeInHierarchy)
            RenderObject(*child, renderer);
}

void World::Sweep() {
    if (!_needsSweep)
        return;
    _needsSweep = false;
    // Dead components are freed in live objects too, since a component can be destroyed alone.
    // Both removals keep the order of what remains, on which updating and drawing rely.
    for (auto& object : _objects) {
        auto& cs = object->_components;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return !c->IsAlive(); }), cs.end());
    }
    _objects.erase(
        std::remove_if(_objects.begin(), _objects.end(), [](const auto& o) { return !o->IsAlive(); }),
        _objects.end());
}

}  // namespace Engine
