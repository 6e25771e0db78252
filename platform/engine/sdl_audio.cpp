/*
 * Plays clips through SDL_mixer, decoding each one on its first Play and keeping the result under
 * the clip's id. Open sets _open only after both the audio subsystem and the device have started;
 * until then the other methods do nothing.
 */
#include "platform/engine/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unordered_map>

namespace Engine {

struct SdlAudio::Impl {
    std::unordered_map<std::uint64_t, Mix_Chunk*> chunks;  // null: bytes that are not a sound
};

SdlAudio::SdlAudio() : _impl(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& reason) {
    auto audio = std::unique_ptr<SdlAudio>(new SdlAudio());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("no sound system: ") + SDL_GetError();
        return audio;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = std::string("no sound device: ") + Mix_GetError();
        // Undoes the subsystem start here, because the destructor skips its cleanup while _open is
        // false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return audio;
    }
    Mix_AllocateChannels(16);
    audio->_open = true;
    return audio;
}

SdlAudio::~SdlAudio() {
    if (!_open)
        return;
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : _impl->chunks)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::StopAll() {
    if (_open)
        Mix_HaltChannel(-1);
}

bool SdlAudio::Play(const AudioClip& clip, float volume) {
    if (!_open)
        return false;
    auto found = _impl->chunks.find(clip.Id());
    if (found == _impl->chunks.end()) {
        Mix_Chunk* chunk = nullptr;
        if (!clip.Bytes().empty() && clip.Bytes().size() < (1u << 30)) {
            // The 1 passed to Mix_LoadWAV_RW makes it close the stream, even on failure. A null
            // chunk is cached too, so bad bytes are not decoded again.
            SDL_RWops* rw = SDL_RWFromConstMem(clip.Bytes().data(), static_cast<int>(clip.Bytes().size()));
            if (rw)
                chunk = Mix_LoadWAV_RW(rw, 1);
        }
        found = _impl->chunks.emplace(clip.Id(), chunk).first;
    }
    if (!found->second)
        return false;
    const int channel = Mix_PlayChannel(-1, found->second, 0);
    if (channel < 0)
        return false;  // every channel busy: this one is dropped
    // The volume belongs to the channel, so it is set for every play: 0.5 becomes 64 of 128.
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    return true;
}

}  // namespace Engine
