/*
 * Creates clips and applies the sound switch and volume limits before an implementation's Play is
 * reached.
 */
#include "platform/engine/audio.h"

#include <atomic>

#include "platform/engine/preference_store.h"

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::FromWav(std::vector<std::uint8_t> bytes, std::string name) {
    static std::atomic<std::uint64_t> next{0};
    // The constructor is private, so make_shared cannot be used. Ids start at 1.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->_id = ++next;
    clip->_name = std::move(name);
    clip->_bytes = std::move(bytes);
    return clip;
}

bool Audio::PlayOneShot(const AudioClip& clip, float volume) {
    if (!_enabled || volume <= 0)
        return false;
    // Louder values are capped: 1.5 plays at 1.
    return Play(clip, volume > 1 ? 1 : volume);
}

void Audio::SetEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled)
        StopAll();
    if (_prefs)
        _prefs->SetInt(_key, enabled ? 1 : 0);
}

void Audio::BindPreference(PreferenceStore& prefs, const std::string& key, bool defaultValue) {
    // Only the pointer is kept, so the store must outlive later SetEnabled calls. The default is
    // not written back.
    _prefs = &prefs;
    _key = key;
    _enabled = prefs.GetInt(key, defaultValue ? 1 : 0) != 0;
}

}  // namespace Engine
