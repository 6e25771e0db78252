#pragma once
// Short sounds of one world: clips made from WAV bytes, played once each, with a switch that the
// player's preference keeps. Two implementations: SDL2_mixer in the client, and a silent one
// for tests and headless runs. A machine without a sound device gets the silent behaviour, and
// that is not an error.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/fwd.h"

namespace Engine {

class AudioClip {
  public:
    // The bytes are kept as given; they are decoded (and checked) when first played.
    static std::shared_ptr<AudioClip> FromWav(std::vector<std::uint8_t> bytes, std::string name = {});

    std::uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }

  private:
    AudioClip() = default;
    std::uint64_t _id = 0;
    std::string _name;
    std::vector<std::uint8_t> _bytes;
};

class Audio {
  public:
    virtual ~Audio() = default;

    virtual bool HasDevice() const = 0;
    // Plays a clip once at a volume from 0 to 1; false when it cannot be heard (switched off,
    // no device, bytes that are not a sound).
    bool PlayOneShot(const AudioClip& clip, float volume = 1);
    virtual void StopAll() = 0;

    bool Enabled() const { return _enabled; }
    // Switches sound on or off; when bound to a preference, the choice is stored there.
    void SetEnabled(bool enabled);
    // Reads the switch from a preference (1 on, 0 off) and keeps it there from now on.
    void BindPreference(PreferenceStore& prefs, const std::string& key, bool defaultValue);

  protected:
    virtual bool Play(const AudioClip& clip, float volume) = 0;

  private:
    bool _enabled = true;
    PreferenceStore* _prefs = nullptr;
    std::string _key;
};

// Plays nothing; counts what would have been heard.
class SilentAudio : public Audio {
  public:
    bool HasDevice() const override { return false; }
    void StopAll() override {}
    int PlayedCount() const { return _played; }
    const std::string& LastPlayed() const { return _last; }

  protected:
    bool Play(const AudioClip& clip, float) override {
        ++_played;
        _last = clip.Name();
        return false;
    }

  private:
    int _played = 0;
    std::string _last;
};

}  // namespace Engine
