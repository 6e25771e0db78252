#pragma once
// A short soft click as WAV bytes (mono, 16-bit), for the menu's buttons.

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> ClickSoundWav();
