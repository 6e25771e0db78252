#pragma once

namespace Tavrin::Sound {

// The table's sound effects; the player plays them from the synthesised WAV bytes.
enum class SoundEffect { Deal, Chip, Win, Lose, Click };

inline constexpr SoundEffect ALL_SOUND_EFFECTS[] = {SoundEffect::Deal, SoundEffect::Chip, SoundEffect::Win,
                                                    SoundEffect::Lose, SoundEffect::Click};

}  // namespace Tavrin::Sound
