#pragma once
// The client's sound: SDL2_mixer playing clips from their WAV bytes on a few mixing channels.
// Without a sound device (no driver, a busy device, CI) it stays silent and says why once.

#include <memory>
#include <string>

#include "platform/engine/audio.h"

namespace Engine {

class SdlAudio : public Audio {
  public:
    // Always returns a player; reason tells why it has no device (empty when it has one).
    static std::unique_ptr<SdlAudio> Open(std::string& reason);
    ~SdlAudio() override;

    bool HasDevice() const override { return _open; }
    void StopAll() override;

    struct Impl;

  protected:
    bool Play(const AudioClip& clip, float volume) override;

  private:
    SdlAudio();
    std::unique_ptr<Impl> _impl;
    bool _open = false;
};

}  // namespace Engine
