/*
 * Keeps a list of clips and the seconds spent in the current one. Play picks a clip by its hash
 * and poses the object at once; Update then adds the frame's time and poses again. Enabling the
 * component jumps to the end of the default state.
 */
#include "platform/engine/ui/animator.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace Engine {

int Animator::StringToHash(const std::string& name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::AddState(const std::string& name, float seconds, Pose pose) {
    _states.push_back({StringToHash(name), std::max(0.0f, seconds), std::move(pose)});
}

const Animator::State* Animator::Find(int hash) const {
    // The first match wins, so a name added twice keeps using the earlier clip.
    for (const auto& s : _states)
        if (s.hash == hash)
            return &s;
    return nullptr;
}

bool Animator::HasState(int hash) const {
    return Find(hash) != nullptr;
}

void Animator::Play(int hash, int layer, float normalizedTime) {
    if (layer != 0)
        return;
    const State* state = Find(hash);
    // An unknown hash still becomes current, but poses nothing and reports length 0.
    _current = hash;
    _time = state ? normalizedTime * state->seconds : 0;
    Apply();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0)
        return info;
    info.shortNameHash = _current;
    const State* state = Find(_current);
    if (!state)
        return info;
    info.length = state->seconds;
    // Not capped: 0.3 s into a 0.2 s clip gives 1.5. A clip without length counts as finished.
    info.normalizedTime = state->seconds > 0 ? _time / state->seconds : 1;
    return info;
}

void Animator::Apply() {
    const State* state = Find(_current);
    if (!state || !state->pose)
        return;
    const float t = state->seconds > 0 ? std::min(1.0f, _time / state->seconds) : 1;
    state->pose(GetGameObject(), t);
}

void Animator::OnEnable() {
    if (!defaultState.empty())
        Play(StringToHash(defaultState), 0, 1);
}

void Animator::Update() {
    if (!Find(_current))
        return;
    const Clock& clock = GetWorld().GetClock();
    _time += static_cast<float>(unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
    Apply();
}

}  // namespace Engine
