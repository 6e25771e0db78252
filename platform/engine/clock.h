#pragma once
// The clock of one world. The client steps it from real time once per frame; tests and the
// simulator step it by hand or fast-forward it. Game logic reads time only through it, and the
// local wall-clock time through LocalNow(), which tests can pin.

#include <chrono>
#include <cstdint>
#include <functional>

namespace Engine {

class Clock {
  public:
    using LocalTime = std::chrono::system_clock::time_point;

    // Game time: scaled by TimeScale.
    double Time() const { return _time; }
    double DeltaTime() const { return _deltaTime; }
    // Real time since the world started, not scaled.
    double UnscaledTime() const { return _unscaledTime; }
    double UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    std::int64_t FrameCount() const { return _frameCount; }

    double TimeScale() const { return _timeScale; }
    void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }

    // Starts a new frame that lasts realSeconds of real time.
    void BeginFrame(double realSeconds);

    // The local date and time of the wall clock (overridable for tests).
    LocalTime LocalNow() const { return _localNow ? _localNow() : std::chrono::system_clock::now(); }
    void SetLocalTimeSource(std::function<LocalTime()> source) { _localNow = std::move(source); }

  private:
    double _time = 0;
    double _deltaTime = 0;
    double _unscaledTime = 0;
    double _unscaledDeltaTime = 0;
    double _timeScale = 1;
    std::int64_t _frameCount = 0;
    std::function<LocalTime()> _localNow;
};

}  // namespace Engine
