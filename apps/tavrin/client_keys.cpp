/*
 * Wires the input helpers that serve the whole client into a world: the debug switches, the
 * default button sound, a component that keeps the royalty tracker's key in step with text focus,
 * and the handling of the back key. The back key gets two hooks, which look up the table's menu
 * when they run rather than at set-up, because scenes come and go after this. With that menu in
 * the table scene, back goes to the menu; otherwise it leads to the question about quitting.
 */
#include "apps/tavrin/client_keys.h"

#include "backend/royalty_achievement.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "table/game_constants.h"
#include "table_view/single_player/main_menu_panel.h"
#include "table_view/sound/sound_synth.h"
#include "ui/audio_manager.h"
#include "ui/debugging_options.h"
#include "ui/game_keys.h"
#include "ui/quit_on_escape_or_back.h"

namespace {

// The royalty tracker's debugging key S listens only with --debug and never while a text field
// has the focus.
class RoyaltyDebugKey : public Engine::Component {
  public:
    bool debug = false;

  protected:
    // The flag is written again on each update, so typing in a text field turns the key off and
    // leaving the field turns it back on. The tracker is looked up each time, so its absence does
    // no harm.
    void Update() override {
        if (auto* tracker = RoyaltyAchievement::Instance(GetWorld()))
            tracker->debugInput = debug && !GameKeys::TextFieldHasFocus(GetWorld());
    }
};

// The table's own menu stays up for the whole game: the back key asks its leave question.
Tavrin::SinglePlayer::MainMenuPanel* TableMenu(Engine::World& world) {
    return world.FindObjectOfType<Tavrin::SinglePlayer::MainMenuPanel>();
}

}  // namespace

void SetUpClientKeys(Engine::World& world, const ClientKeysOptions& options) {
    Engine::World::Scope scope(world);
    Tavrin::GameConstants::DEBUG = options.debug;
    DebuggingOptions::SetEnabled(world, options.debug);

    auto* audio = world.CreateObject("AudioManager")->AddComponent<AudioManager>();
    audio->SetDefaultButtonClickClip(Engine::AudioClip::FromWav(
        Tavrin::Sound::SoundSynth::Wav(Tavrin::Sound::SoundEffect::Click), "Click"));

    auto* keys = world.CreateObject("RoyaltyDebugKey");
    // The component has to go on updating after a scene change, so its object is kept out of the
    // scene's clean-up.
    world.DontDestroyOnLoad(keys);
    keys->AddComponent<RoyaltyDebugKey>()->debug = options.debug;

    auto* back = world.CreateObject("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
    back->SetBeforeBack([](Engine::World& w) {
        if (auto* menu = TableMenu(w))
            menu->closesOnBack = false;
    });
    back->SetBackAction([](Engine::World& w) {
        // Both conditions count: a menu found outside the "Main" scene still falls through to the
        // quit question.
        if (auto* menu = TableMenu(w); menu && w.ActiveScene() == "Main") {
            menu->OnClickMenu();
            return;
        }
        QuitOnEscapeOrBack::AskToQuit(w);
    });
}
