/*
 * Checks the synthesised sound effects as raw samples and as encoded WAV bytes. The two readers at
 * the top pick numbers out of the encoded header, so the tests depend on a fixed layout of 44
 * header bytes followed by the samples. The last test writes the effects to disk instead of
 * judging them.
 */
#include "table_view/sound/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace Tavrin::Sound {
namespace {

// WAV numbers are stored lowest byte first: 0x22, 0x56, 0, 0 reads as 0x5622, or 22050. The top
// byte is made unsigned before the shift, because a byte of 128 or more would otherwise be moved
// into the sign bit of an int. There is no bounds check, so callers test the size first.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(SoundSynthTest, EveryEffectIsAWellFormedShortAudibleWav) {
    struct Expect {
        SoundEffect effect;
        double minSeconds, maxSeconds;
    };
    const Expect cases[] = {{SoundEffect::Deal, 0.1, 0.4},
                            {SoundEffect::Chip, 0.1, 0.5},
                            {SoundEffect::Win, 0.5, 1.5},
                            {SoundEffect::Lose, 0.4, 1.2},
                            {SoundEffect::Click, 0.02, 0.1}};
    for (const Expect& c : cases) {
        std::vector<std::uint8_t> wav = SoundSynth::Wav(c.effect);
        int id = static_cast<int>(c.effect);
        // Fatal, because the reads below go as far as byte 43 and would run past the end of a
        // shorter buffer.
        ASSERT_GT(wav.size(), 44u) << id;
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF") << id;
        // This size leaves out the first eight bytes, while the one at byte 40 counts only the
        // samples. For an empty sound they would be 36 and 0.
        EXPECT_EQ(Read32(wav, 4), wav.size() - 8) << id;
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ") << id;
        EXPECT_EQ(Read16(wav, 20), 1) << "PCM";
        EXPECT_EQ(Read16(wav, 22), 1) << "mono";
        EXPECT_EQ(Read32(wav, 24), static_cast<std::uint32_t>(SoundSynth::SAMPLE_RATE));
        EXPECT_EQ(Read16(wav, 34), 16) << "bits";
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data") << id;
        EXPECT_EQ(Read32(wav, 40), wav.size() - 44) << id;

        std::vector<std::int16_t> samples = SoundSynth::Samples(c.effect);
        double seconds = static_cast<double>(samples.size()) / SoundSynth::SAMPLE_RATE;
        EXPECT_GE(seconds, c.minSeconds) << id;
        EXPECT_LE(seconds, c.maxSeconds) << id;
        int peak = 0;
        double energy = 0;
        for (std::int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy += static_cast<double>(s) * s;
        }
        // Loud enough to hear, with headroom, and ending in silence so it never clicks.
        EXPECT_GT(peak, 16000) << id;
        EXPECT_LT(peak, 32000) << id;
        // The root of the mean square measures loudness over the whole effect, so a single loud
        // peak in near silence does not pass.
        EXPECT_GT(std::sqrt(energy / samples.size()), 1000) << id;
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 200) << id;
    }
}

TEST(SoundSynthTest, EffectsAreDistinctAndRepeatable) {
    EXPECT_EQ(SoundSynth::Wav(SoundEffect::Chip), SoundSynth::Wav(SoundEffect::Chip));
    for (SoundEffect a : ALL_SOUND_EFFECTS) {
        for (SoundEffect b : ALL_SOUND_EFFECTS) {
            if (a != b) {
                // Samples are compared rather than files, so the difference has to be in the sound
                // itself.
                EXPECT_NE(SoundSynth::Samples(a), SoundSynth::Samples(b));
            }
        }
    }
}

TEST(SoundSynthTest, EncodesAnEmptyBufferAsAValidEmptyWav) {
    std::vector<std::uint8_t> wav = SoundSynth::EncodeWav({}, 22050);
    ASSERT_EQ(wav.size(), 44u);
    EXPECT_EQ(Read32(wav, 40), 0u);
    EXPECT_EQ(Read32(wav, 24), 22050u);
}

// Leaves the effects where people can listen to them; rewritten by each test run.
TEST(SoundSynthTest, WritesTheEffectsAsFiles) {
    // Indexed by the effect's numeric value, so the order must follow the enum. A new effect needs
    // a name here too, or the lookup runs past the array.
    const char* names[] = {"deal", "chip", "win", "lose", "click"};
    std::filesystem::create_directories(TAVRIN_SOUND_DIR);
    for (SoundEffect effect : ALL_SOUND_EFFECTS) {
        std::vector<std::uint8_t> wav = SoundSynth::Wav(effect);
        std::string path = std::string(TAVRIN_SOUND_DIR) + "/" + names[static_cast<int>(effect)] + ".wav";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        EXPECT_TRUE(out.good()) << path;
    }
}

}  // namespace
}  // namespace Tavrin::Sound
