#pragma once
// A weak handle to a game object or component: it reads as gone (nullptr) as soon as the
// target is destroyed, even while the memory is still held until the end of the frame.

#include <memory>

namespace Engine {

// Shared by an object and every handle to it; alive turns false when the object is destroyed.
struct Lifetime {
    bool alive = true;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target, std::weak_ptr<Lifetime> lifetime) : _target(target), _lifetime(std::move(lifetime)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : _target(other.RawUnchecked()), _lifetime(other.LifetimeRef()) {}

    T* Get() const {
        auto life = _lifetime.lock();
        return (life && life->alive) ? _target : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // For conversions between handle types only.
    T* RawUnchecked() const { return _target; }
    const std::weak_ptr<Lifetime>& LifetimeRef() const { return _lifetime; }

  private:
    T* _target = nullptr;
    std::weak_ptr<Lifetime> _lifetime;
};

template <class T, class U>
Handle<T> HandleCast(const Handle<U>& handle) {
    auto* target = dynamic_cast<T*>(handle.RawUnchecked());
    if (!target)
        return {};
    return Handle<T>(target, handle.LifetimeRef());
}

}  // namespace Engine
