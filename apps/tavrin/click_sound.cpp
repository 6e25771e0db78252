/*
 * Synthesises a very short two-tone click and packs it by hand into a complete WAV image in
 * memory: a 44-byte header, then one 16-bit little-endian sample per step of time. Nothing is read
 * or cached, so each call computes the same bytes again.
 */
#include "apps/tavrin/click_sound.h"

#include <cmath>
#include <cstring>

std::vector<std::uint8_t> ClickSoundWav() {
    constexpr int RATE = 44100;
    // Integer arithmetic drops the half sample: 1984500 / 1000 gives 1984, so the whole image is
    // 44 + 3968 = 4012 bytes.
    constexpr int SAMPLES = RATE * 45 / 1000;
    std::vector<std::uint8_t> wav(44 + SAMPLES * 2);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        wav[at] = static_cast<std::uint8_t>(v);
        wav[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    std::memcpy(wav.data(), "RIFF", 4);
    // The RIFF size leaves out the tag and the size field themselves: 4012 - 8 = 4004.
    put32(4, static_cast<std::uint32_t>(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, RATE);
    put32(28, RATE * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(wav.data() + 36, "data", 4);
    put32(40, SAMPLES * 2);
    for (int i = 0; i < SAMPLES; ++i) {
        const double t = static_cast<double>(i) / RATE;
        // The rise reaches full level after 0.25 ms (about 11 samples) and the decay is down to
        // about 0.7% at the end, so neither edge jumps audibly.
        const double envelope = std::exp(-t * 110) * std::min(1.0, t * 4000);
        const double v =
            (0.7 * std::sin(2 * M_PI * 1760 * t) + 0.3 * std::sin(2 * M_PI * 2640 * t)) * envelope;
        // The tones sum to at most 1, so a sample stays within about 11468. The cast goes through
        // int16_t first because converting a negative double straight to an unsigned type is
        // undefined.
        put16(44 + i * 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 0.35 * 32767)));
    }
    return wav;
}
