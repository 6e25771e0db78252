#include "apps/tavrin/main_menu_scene.h"

#include <memory>

#include "apps/tavrin/table_entry.h"
#include "apps/tavrin/title_art.h"
#include "apps/tavrin/title_screen.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/world.h"
#include "table_view/sound/sound_synth.h"
#include "ui/menu/log_in_panels.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"
#include "ui/ui_factory.h"

void BuildMainMenuScene(Engine::World& world) {
    BuildSharedUI(world);
    world.CreateObject("TitleScreen")->AddComponent<TitleScreen>();

    Engine::GameObject* menu = UiFactory::Element(world, nullptr, "MainMenu");
    AddTitleArt(*menu);
    auto click = Engine::AudioClip::FromWav(Tavrin::Sound::SoundSynth::Wav(Tavrin::Sound::SoundEffect::Click),
                                            "Click");
    auto playClick = [&world, click] {
        if (auto* audio = world.GetService<Engine::Audio>())
            audio->PlayOneShot(*click, 0.8f);
    };

    Engine::Button* play = UiFactory::Button(*menu, "PlayButton", "Play", {280, 76});
    UiFactory::RectOf(play->GetGameObject()).anchoredPosition = {0, 120};
    play->onClick.AddListener([&world, playClick] {
        playClick();
        OpenFirstSinglePlayerTable(world);
    });

    Engine::Toggle* sound = UiFactory::Toggle(*menu, "SoundToggle", "Sound");
    UiFactory::RectOf(sound->GetGameObject()).Place({0, 1}, {0, 1}, {36, -30}, {200, 44});
    if (auto* audio = world.GetService<Engine::Audio>())
        sound->SetIsOn(audio->Enabled(), false);
    sound->onValueChanged.AddListener([&world, playClick](bool on) {
        if (auto* audio = world.GetService<Engine::Audio>())
            audio->SetEnabled(on);
        playClick();
    });

    // Last, so that the log-in panels lie over the home screen's buttons.
    Menu::BuildLogInPanels(*menu);
}
