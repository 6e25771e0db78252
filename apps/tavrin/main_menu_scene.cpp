/*
 * Builds the home scene: shared panels, avatars and title first, then the menu object with its
 * sound switch, and last the home screen with its tile chips and friends. The callbacks left
 * behind carry the later control flow: the switch drives the audio service, and the home panel's
 * choice of a table goes to the online path or to a local game load. They hold the world by
 * reference, so it must outlive them.
 */
#include "apps/tavrin/main_menu_scene.h"

#include <memory>
#include <string>

#include "apps/tavrin/menu_avatars.h"
#include "apps/tavrin/table_entry.h"
#include "apps/tavrin/title_art.h"
#include "apps/tavrin/title_screen.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "social/friends_panel_scene.h"
#include "social/invitation_notification_panel.h"
#include "social/toast_panel.h"
#include "table_view/sound/sound_synth.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"
#include "ui/ui_factory.h"

namespace {

// The online path does its own loading from the room id; only local play fills in LoadGameData
// here.
void OpenTable(Engine::World& world, bool multiPlayer, const std::string& roomInfoId) {
    if (multiPlayer) {
        OpenOnlineTable(world, roomInfoId);
        return;
    }
    Tavrin::LoadGameData data;
    data.MultiPlayer = false;
    data.RoomInfoId = roomInfoId;
    Tavrin::GameManager::LoadTheGame(world, data);
}

}  // namespace

void BuildMainMenuScene(Engine::World& world) {
    BuildInvitationNotificationPanel(*BuildSharedUI(world));
    BuildToastPanel(*BuildSharedUI(world));
    InstallMenuAvatars(world);
    world.CreateObject("TitleScreen")->AddComponent<TitleScreen>();

    Engine::GameObject* menu = UiFactory::Element(world, nullptr, "MainMenu");
    AddTitleArt(*menu);
    auto click = Engine::AudioClip::FromWav(Tavrin::Sound::SoundSynth::Wav(Tavrin::Sound::SoundEffect::Click),
                                            "Click");
    // The clip is captured by value because the listener outlives this function. The audio service
    // is looked up at each click, since RunClient takes it away when it shuts down.
    auto playClick = [&world, click] {
        if (auto* audio = world.GetService<Engine::Audio>())
            audio->PlayOneShot(*click, 0.8f);
    };

    Engine::Toggle* sound = UiFactory::Toggle(*menu, "SoundToggle", "Sound");
    UiFactory::RectOf(sound->GetGameObject()).Place({1, 0}, {1, 0}, {-24, 30}, {150, 44});
    // The stored state is shown before the listener is added, so that building the scene neither
    // writes the setting back nor plays a click.
    if (auto* audio = world.GetService<Engine::Audio>())
        sound->SetIsOn(audio->Enabled(), false);
    sound->onValueChanged.AddListener([&world, playClick](bool on) {
        if (auto* audio = world.GetService<Engine::Audio>())
            audio->SetEnabled(on);
        // The click comes after the switch, so turning sound on is confirmed by a click that would
        // otherwise be asked for while sound is still off.
        playClick();
    });

    // The home screen is built into the menu before the chips and friends are added, and the
    // manager it returns is needed for the friends and the table opener.
    Menu::UIManager* manager = Menu::BuildHomeScreen(*menu);
    AddRoomTileChips(*menu);
    AddStoreTileChips(*menu);
    AddFriendsToHomeScreen(*manager);
    // The home panel only reports the player's choice; how a table is loaded stays in OpenTable.
    // Without a panel there is nothing to connect.
    if (Menu::MainMenuPanel* home = manager->MainMenuPanel())
        home->SetTableOpener([&world](bool multiPlayer, const std::string& roomInfoId) {
            OpenTable(world, multiPlayer, roomInfoId);
        });
}
