/*
 * On Awake, adds the shared click sound to its object's button; without a button it does nothing.
 */
#include "ui/play_sound_on_button_click.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "ui/audio_manager.h"

void PlaySoundOnButtonClick::Awake() {
    if (auto* button = GetGameObject().GetComponent<Engine::Button>())
        button->onClick.AddListener([&world = GetWorld()] { AudioManager::PlayButtonClick(world); });
}
