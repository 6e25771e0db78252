#include "table_view/sound/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tavrin::Sound {
namespace {

constexpr double RATE = SoundSynth::SAMPLE_RATE;
constexpr double TAU = 6.283185307179586;

using Buffer = std::vector<double>;

Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(seconds * RATE), 0.0);
}

// A fixed-seed generator so every run makes the same noise.
struct Noise {
    std::uint32_t state = 0x12345678u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

// A bell-like note: a few partials with their own decays.
void AddBell(Buffer& out, double start, double freq, double length, double gain) {
    const double partials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 1.8}, {3.0, 0.12, 2.6}, {4.2, 0.05, 3.5}};
    std::size_t from = static_cast<std::size_t>(start * RATE);
    std::size_t count = static_cast<std::size_t>(length * RATE);
    for (std::size_t i = 0; i < count && from + i < out.size(); ++i) {
        double t = i / RATE;
        // A short attack and a taper to zero at the end, so the note neither clicks in nor out.
        double attack = std::min(1.0, t / 0.004) * (1 - t / length);
        double v = 0;
        for (const auto& p : partials) {
            v += p[1] * std::sin(TAU * freq * p[0] * t) * std::exp(-t * p[2] * 4.0 / length);
        }
        out[from + i] += gain * attack * v;
    }
}

Buffer Deal() {
    // A card sliding over cloth: band-limited noise whose pitch sweeps down under a quick swell.
    Buffer out = Silence(0.2);
    Noise noise;
    double low = 0, band = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / RATE;
        double cutoff = 5200 - 3800 * (t / 0.2);
        double f = 2 * std::sin(M_PI * cutoff / RATE);
        // State-variable filter, band-pass output.
        double high = noise.Next() - low - 0.7 * band;
        band += f * high;
        low += f * band;
        double env = std::sin(M_PI * std::min(1.0, t / 0.2)) * std::exp(-t * 9);
        out[i] = 0.9 * band * env;
    }
    return out;
}

Buffer Chip() {
    // Two ceramic chips touching: bright inharmonic ringing, a second softer tap right after.
    Buffer out = Silence(0.28);
    const double tones[] = {2860, 4170, 5930, 7410};
    for (int tap = 0; tap < 2; ++tap) {
        double start = tap * 0.045, gain = tap == 0 ? 1.0 : 0.55;
        std::size_t from = static_cast<std::size_t>(start * RATE);
        for (std::size_t i = 0; from + i < out.size(); ++i) {
            double t = i / RATE, v = 0;
            for (int k = 0; k < 4; ++k) {
                v += std::sin(TAU * tones[k] * (1 + 0.01 * tap) * t) * std::exp(-t * (38 + 14 * k)) /
                     (k + 1.5);
            }
            out[from + i] += gain * 0.55 * v * std::min(1.0, t / 0.0008);
        }
    }
    Noise noise;
    for (std::size_t i = 0; i < 200; ++i) {
        out[i] += 0.25 * noise.Next() * (1.0 - i / 200.0);
    }
    return out;
}

Buffer Win() {
    // A rising major arpeggio ending on a held chord.
    Buffer out = Silence(1.0);
    const double notes[] = {523.25, 659.25, 783.99, 1046.50};
    for (int i = 0; i < 4; ++i) {
        AddBell(out, i * 0.09, notes[i], 0.75 - i * 0.05, 0.22);
    }
    AddBell(out, 0.36, 1318.51, 0.6, 0.12);
    AddBell(out, 0.36, 1567.98, 0.6, 0.10);
    return out;
}

Buffer Lose() {
    // Two soft falling notes with a slow vibrato: a gentle "oh no", not a buzzer.
    Buffer out = Silence(0.8);
    const double notes[][3] = {{392.0, 0.0, 0.34}, {311.13, 0.3, 0.5}};
    for (const auto& n : notes) {
        std::size_t from = static_cast<std::size_t>(n[1] * RATE);
        std::size_t count = static_cast<std::size_t>(n[2] * RATE);
        double phase = 0;
        for (std::size_t i = 0; i < count && from + i < out.size(); ++i) {
            double t = i / RATE;
            double freq = n[0] * (1 - 0.04 * t / n[2]) * (1 + 0.006 * std::sin(TAU * 5.5 * t));
            phase += TAU * freq / RATE;
            // Triangle-ish tone: fundamental with a little third harmonic, warm and round.
            double v = std::sin(phase) - 0.11 * std::sin(3 * phase);
            double env = std::min(1.0, t / 0.02) * std::exp(-t * 3.2 / n[2]) * (1 - t / n[2]);
            out[from + i] += 0.38 * v * env;
        }
    }
    return out;
}

Buffer Click() {
    // A short, dry tick for buttons.
    Buffer out = Silence(0.045);
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = i / RATE;
        double env = std::exp(-t * 160);
        out[i] = env * (0.55 * std::sin(TAU * 1750 * t) + 0.2 * std::sin(TAU * 3100 * t)) +
                 0.12 * noise.Next() * std::exp(-t * 900);
    }
    return out;
}

std::vector<std::int16_t> ToPcm(const Buffer& in) {
    // Normalise to a comfortable peak and fade the last milliseconds so nothing clicks at the end.
    double peak = 0;
    for (double v : in) {
        peak = std::max(peak, std::fabs(v));
    }
    double gain = peak > 0 ? 0.7 / peak : 0;
    std::vector<std::int16_t> out(in.size());
    std::size_t fade = std::min<std::size_t>(in.size(), static_cast<std::size_t>(0.005 * RATE));
    for (std::size_t i = 0; i < in.size(); ++i) {
        double v = in[i] * gain;
        std::size_t left = in.size() - i;
        if (left < fade) {
            v *= static_cast<double>(left) / fade;
        }
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return out;
}

// Writes little-endian fields into a buffer sized up front.
struct Writer {
    std::vector<std::uint8_t>& out;
    std::size_t at = 0;
    void U16(std::uint32_t v) {
        out[at++] = static_cast<std::uint8_t>(v & 0xff);
        out[at++] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xffff);
        U16(v >> 16);
    }
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) {
            out[at++] = static_cast<std::uint8_t>(tag[i]);
        }
    }
};

}  // namespace

std::vector<std::int16_t> SoundSynth::Samples(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Deal:
            return ToPcm(Deal());
        case SoundEffect::Chip:
            return ToPcm(Chip());
        case SoundEffect::Win:
            return ToPcm(Win());
        case SoundEffect::Lose:
            return ToPcm(Lose());
        case SoundEffect::Click:
            return ToPcm(Click());
    }
    return {};
}

std::vector<std::uint8_t> SoundSynth::Wav(SoundEffect effect) {
    return EncodeWav(Samples(effect), SAMPLE_RATE);
}

std::vector<std::uint8_t> SoundSynth::EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out(44 + dataBytes);
    Writer w{out};
    w.Tag("RIFF");
    w.U32(36 + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(1);  // PCM
    w.U16(1);  // mono
    w.U32(static_cast<std::uint32_t>(sampleRate));
    w.U32(static_cast<std::uint32_t>(sampleRate) * 2);
    w.U16(2);   // bytes per frame
    w.U16(16);  // bits per sample
    w.Tag("data");
    w.U32(dataBytes);
    for (std::int16_t s : samples) {
        w.U16(static_cast<std::uint16_t>(s));
    }
    return out;
}

}  // namespace Tavrin::Sound
