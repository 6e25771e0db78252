#pragma once
// The listener list of a control (a click, a changed value). Unlike Event, listeners are owned
// by the control and can all be removed at once, as panels do when they rebind their buttons.
// Invoking works on a copy, so listeners may change the list while they run.

#include <functional>
#include <vector>

namespace Engine {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }
    void Invoke(Args... args) const {
        const auto copy = _listeners;
        for (const auto& listener : copy)
            if (listener)
                listener(args...);
    }

  private:
    std::vector<Listener> _listeners;
};

}  // namespace Engine
