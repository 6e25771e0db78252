#pragma once
// The shared sounds of the interface: the click that every button plays. The sound switch is
// the preference "SoundEnabled" (default off), kept by the world's audio service. One per
// world, kept across scene loads.

#include <memory>

#include "platform/engine/singleton.h"

namespace Engine {
class AudioClip;
}

class AudioManager : public Engine::Singleton<AudioManager> {
  public:
    // The current world's click, or none (no manager, no clip).
    static std::shared_ptr<Engine::AudioClip> DefaultButtonClickClip();
    void SetDefaultButtonClickClip(std::shared_ptr<Engine::AudioClip> clip) {
        _defaultButtonClickClip = std::move(clip);
    }

    // Plays the click once through the world's audio, when there is one.
    static void PlayButtonClick(Engine::World& world);

  private:
    std::shared_ptr<Engine::AudioClip> _defaultButtonClickClip;
};
