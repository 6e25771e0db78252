#pragma once
#include <memory>
#include <vector>

#include "platform/engine/fwd.h"
#include "table_view/sound/sound_effect.h"

namespace Engine {
class AudioClip;
}

namespace Tavrin {

// The table's sound effects (dealing, chips, win, loss, the turn's ding) as clips of the world's
// audio layer, made once from the synthesised sounds. Played through the world's Audio service,
// which keeps the player's sound switch; without a service or a device nothing is heard.
class TableSounds {
  public:
    // The world's clips, made on first use.
    static TableSounds& Of(Engine::World& world);
    static void Play(Engine::World& world, Sound::SoundEffect effect, float volume = 1);

    std::shared_ptr<Engine::AudioClip> Clip(Sound::SoundEffect effect) const;

  private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _clips;
};

}  // namespace Tavrin
