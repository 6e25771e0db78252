#include "ui/audio_manager.h"

#include "platform/engine/audio.h"
#include "platform/engine/world.h"

std::shared_ptr<Engine::AudioClip> AudioManager::DefaultButtonClickClip() {
    AudioManager* manager = Instance();
    return manager ? manager->_defaultButtonClickClip : nullptr;
}

void AudioManager::PlayButtonClick(Engine::World& world) {
    AudioManager* manager = Instance(world);
    if (!manager || !manager->_defaultButtonClickClip)
        return;
    if (auto* audio = world.GetService<Engine::Audio>())
        audio->PlayOneShot(*manager->_defaultButtonClickClip, 0.8f);
}
