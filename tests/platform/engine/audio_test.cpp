/*
 * Checks the sound switch and the playing of clips, first on SilentAudio, which counts what it is
 * asked to play, and then on SdlAudio with SDL's dummy driver. Both get their clips from Beep, a
 * WAV built in memory, so no sound file is needed. The SDL tests choose the driver through an
 * environment variable that the whole process shares, and it must be set before Open.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/engine/audio.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/sdl_audio.h"

namespace {

std::vector<std::uint8_t> Beep() {
    const int samples = 2205;
    std::vector<std::uint8_t> wav(44 + samples * 2, 0);
    // WAV numbers are little-endian, so the lowest byte goes first on any machine.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::memcpy(wav.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 + 4410 - 8 = 4446.
    put32(4, static_cast<std::uint32_t>(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    wav[20] = 1;  // PCM
    wav[22] = 1;  // mono
    put32(24, 44100);
    // Bytes per second: 44100 samples of 2 bytes.
    put32(28, 88200);
    wav[32] = 2;
    wav[34] = 16;
    std::memcpy(wav.data() + 36, "data", 4);
    put32(40, samples * 2);
    // Only the high byte is written, giving 0x2000 or 0xE000, that is 8192 or -8192. The sign
    // changes every 50 samples, a square wave of 441 Hz.
    for (int i = 0; i < samples; ++i)
        wav[44 + i * 2 + 1] = static_cast<std::uint8_t>((i / 50) % 2 ? 0x20 : 0xE0);
    return wav;
}

TEST(AudioTest, TheSwitchIsKeptInThePreferenceAndSilencesPlaying) {
    const auto dir = std::filesystem::temp_directory_path() / "tavrin-audio-test";
    std::filesystem::create_directories(dir);
    Engine::Log log;
    Engine::PreferenceStore prefs(dir / "prefs.json", log);
    // The directory has a fixed name, so a run that broke off may have left a stored switch
    // behind.
    prefs.DeleteAll();
    Engine::SilentAudio audio;
    audio.BindPreference(prefs, "SoundEnabled", false);
    auto clip = Engine::AudioClip::FromWav(Beep(), "Beep");
    EXPECT_FALSE(audio.Enabled()) << "the default of the preference";
    audio.PlayOneShot(*clip);
    EXPECT_EQ(audio.PlayedCount(), 0);
    audio.SetEnabled(true);
    EXPECT_EQ(prefs.GetInt("SoundEnabled"), 1);
    audio.PlayOneShot(*clip);
    EXPECT_EQ(audio.PlayedCount(), 1);
    EXPECT_EQ(audio.LastPlayed(), "Beep");

    // A second object on the same store shows that the switch lives in the preference and not in
    // the first object.
    Engine::SilentAudio again;
    again.BindPreference(prefs, "SoundEnabled", false);
    EXPECT_TRUE(again.Enabled()) << "read back from the preference";
    std::filesystem::remove_all(dir);
}

TEST(AudioTest, TheMixerPlaysWavBytesAndRefusesOthersWithoutFailing) {
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string reason;
    auto audio = Engine::SdlAudio::Open(reason);
    ASSERT_TRUE(audio);
    if (!audio->HasDevice())
        GTEST_SKIP() << "no sound device even with the dummy driver: " << reason;
    auto good = Engine::AudioClip::FromWav(Beep());
    EXPECT_TRUE(audio->PlayOneShot(*good, 0.5f));
    EXPECT_TRUE(audio->PlayOneShot(*good)) << "decoded once, played again";
    // Starts like a WAV but breaks off inside the header.
    auto bad = Engine::AudioClip::FromWav({'R', 'I', 'F', 'F', 1, 2, 3});
    EXPECT_FALSE(audio->PlayOneShot(*bad));
    auto empty = Engine::AudioClip::FromWav({});
    EXPECT_FALSE(audio->PlayOneShot(*empty));
    // This clip has just played, so the refusal can come only from the switch.
    audio->SetEnabled(false);
    EXPECT_FALSE(audio->PlayOneShot(*good));
}

TEST(AudioTest, NoSoundDeviceIsNotAnError) {
    // A driver that does not exist stands for a machine without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string reason;
    auto audio = Engine::SdlAudio::Open(reason);
    // Open returns an object even without a device, and the reason text tells why there is none.
    ASSERT_TRUE(audio);
    EXPECT_FALSE(audio->HasDevice());
    EXPECT_FALSE(reason.empty());
    auto clip = Engine::AudioClip::FromWav(Beep());
    EXPECT_FALSE(audio->PlayOneShot(*clip));
    audio->StopAll();
    // Puts the dummy driver back for tests that run later in this process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
