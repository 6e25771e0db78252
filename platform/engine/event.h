#pragma once
// Typed events. Subscribe returns a Subscription that unsubscribes when it is dropped, so a
// handler never outlives the object that registered it. Handlers may subscribe or unsubscribe
// while the event is being raised; a handler removed during raising is not called afterwards.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _cancel = std::exchange(other._cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto cancel = std::exchange(_cancel, {}))
            cancel();
    }
    bool Active() const { return static_cast<bool>(_cancel); }

  private:
    std::function<void()> _cancel;
};

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = ++_core->nextId;
        _core->handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<Core> weak = _core;
        return Subscription([weak, id] {
            if (auto core = weak.lock()) {
                auto& list = core->handlers;
                list.erase(
                    std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }),
                    list.end());
            }
        });
    }

    void Invoke(Args... args) {
        auto core = _core;  // the owner may be destroyed by a handler
        const auto snapshot = core->handlers;
        for (const auto& entry : snapshot) {
            const bool stillSubscribed = std::any_of(core->handlers.begin(), core->handlers.end(),
                                                     [&](const Entry& e) { return e.id == entry.id; });
            if (stillSubscribed)
                (*entry.handler)(args...);
        }
    }

    bool HasHandlers() const { return !_core->handlers.empty(); }
    std::size_t HandlerCount() const { return _core->handlers.size(); }

  private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct Core {
        std::uint64_t nextId = 0;
        std::vector<Entry> handlers;
    };
    std::shared_ptr<Core> _core = std::make_shared<Core>();
};

}  // namespace Engine
