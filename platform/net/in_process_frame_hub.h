#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// One socket-free frame service of the server (the room relay, the chat service, the push topic)
// inside the process, shared by the clients of several worlds: it runs the service's own logic
// and hands each session the frames the service queued for it as soon as they are queued, so
// that worlds meet without sockets and in a fixed order. A session the service ends is told so
// with its last frames and closed. Owned (shared) by the tests or the program that makes the
// worlds; safe to call from the worlds' threads. The sinks run under the hub's lock.
template <class Service>
class InProcessFrameHub {
  public:
    using SessionId = typename Service::SessionId;
    using Sink = std::function<void(std::vector<std::string> frames, bool ended)>;

    template <class... Arguments>
    explicit InProcessFrameHub(Arguments&&... arguments) : _service(std::forward<Arguments>(arguments)...) {}

    SessionId Open(Sink sink) {
        std::lock_guard lock(_mutex);
        const SessionId session = _service.Open();
        _sinks.emplace(session, std::move(sink));
        return session;
    }
    void Send(SessionId session, const std::string& frame) {
        With([&](Service& service) { service.Receive(session, frame); });
    }
    // The connection is gone, as when a client crashes.
    void Close(SessionId session) {
        With([&](Service& service) {
            _sinks.erase(session);
            service.Close(session);
        });
    }
    // Lets the service act on its clock (call it after moving the clock).
    void Tick() {
        With([](Service& service) { service.Tick(); });
    }

  protected:
    // Runs `call` on the service under the hub's lock, then hands out what it queued.
    template <class Call>
    auto With(Call call) {
        std::lock_guard lock(_mutex);
        if constexpr (std::is_void_v<decltype(call(_service))>) {
            call(_service);
            Flush();
        } else {
            auto result = call(_service);
            Flush();
            return result;
        }
    }

  private:
    void Flush() {
        for (SessionId session : _service.TakeReady()) {
            std::vector<std::string> frames;
            for (const auto& frame : _service.TakeOutgoing(session))
                frames.push_back(*frame);
            const bool ended = _service.Ended(session);
            if (auto sink = _sinks.find(session); sink != _sinks.end() && (!frames.empty() || ended))
                sink->second(std::move(frames), ended);
            if (ended) {
                _sinks.erase(session);
                _service.Close(session);
            }
        }
    }

    std::mutex _mutex;
    Service _service;
    std::unordered_map<SessionId, Sink> _sinks;
};
