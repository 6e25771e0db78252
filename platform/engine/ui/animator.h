#pragma once
// Plays named states of a user-interface element on layer 0, each a clip of a given length that
// poses the element (fades, scales) at a normalized time from 0 to 1. The normalized time keeps
// growing past 1 once a clip has ended, while the last pose stays. Panels use the states "Show"
// and "Hide" and wait until the state's normalized time reaches 0.99.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace Engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;
};

class Animator : public Component {
  public:
    using Pose = std::function<void(GameObject& object, float t)>;

    // The same hash for the same name, in every run.
    static int StringToHash(const std::string& name);

    bool unscaledTime = true;  // menus keep moving when the game clock is paused
    // Shown at its end when the element is enabled, so a panel shown without animation is whole.
    std::string defaultState;

    void AddState(const std::string& name, float seconds, Pose pose);
    bool HasState(int hash) const;
    // Starts a state from a normalized time (0 by default) and applies its pose at once.
    void Play(int hash, int layer = 0, float normalizedTime = 0);
    void Play(const std::string& name) { Play(StringToHash(name)); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct State {
        int hash;
        float seconds;
        Pose pose;
    };
    const State* Find(int hash) const;
    void Apply();

    std::vector<State> _states;
    int _current = 0;
    float _time = 0;  // seconds into the current state
};

}  // namespace Engine
