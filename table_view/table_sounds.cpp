/*
 * Turns the synthesised effects into clips that belong to one world and plays them on request.
 */
#include "table_view/table_sounds.h"

#include "platform/engine/audio.h"
#include "platform/engine/world.h"
#include "table_view/sound/sound_synth.h"

namespace Tavrin {

TableSounds& TableSounds::Of(Engine::World& world) {
    TableSounds& sounds = world.GetOrCreate<TableSounds>();
    if (sounds._clips.empty())
        for (auto effect : Sound::ALL_SOUND_EFFECTS)
            sounds._clips.push_back(Engine::AudioClip::FromWav(Sound::SoundSynth::Wav(effect)));
    return sounds;
}

std::shared_ptr<Engine::AudioClip> TableSounds::Clip(Sound::SoundEffect effect) const {
    // The enum value is the index, so ALL_SOUND_EFFECTS must follow enum order from 0.
    const auto index = static_cast<std::size_t>(effect);
    return index < _clips.size() ? _clips[index] : nullptr;
}

void TableSounds::Play(Engine::World& world, Sound::SoundEffect effect, float volume) {
    auto* audio = world.GetService<Engine::Audio>();
    // Checked before Of, so a muted call does not synthesise the clips.
    if (!audio || !audio->Enabled())
        return;
    if (auto clip = Of(world).Clip(effect))
        audio->PlayOneShot(*clip, volume);
}

}  // namespace Tavrin
