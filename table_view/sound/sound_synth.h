#pragma once

#include <cstdint>
#include <vector>

#include "table_view/sound/sound_effect.h"

namespace Tavrin::Sound {

// Synthesises the table's sound effects as mono 16-bit PCM WAV files in memory, ready to be
// loaded by the audio player from a memory buffer. Deterministic: the same effect always gives
// the same bytes. Stateless.
class SoundSynth {
  public:
    static constexpr int SAMPLE_RATE = 44100;

    static std::vector<std::int16_t> Samples(SoundEffect effect);
    static std::vector<std::uint8_t> Wav(SoundEffect effect);
    static std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);
};

}  // namespace Tavrin::Sound
