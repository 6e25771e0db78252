// The synthesised effects load in the audio player the client uses, from memory, under the
// dummy audio driver that CI runs with.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "table_view/sound/sound_synth.h"

namespace Tavrin::Sound {
namespace {

TEST(SoundMixerTest, EveryEffectLoadsFromMemory) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    for (SoundEffect effect : ALL_SOUND_EFFECTS) {
        std::vector<std::uint8_t> wav = SoundSynth::Wav(effect);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        ASSERT_NE(chunk, nullptr) << static_cast<int>(effect) << ": " << Mix_GetError();
        // Converted to 16-bit stereo: four bytes per frame, as many frames as synthesised.
        EXPECT_EQ(chunk->alen, SoundSynth::Samples(effect).size() * 4) << static_cast<int>(effect);
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace
}  // namespace Tavrin::Sound
