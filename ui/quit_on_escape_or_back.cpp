/*
 * Turns a press of Escape into one outcome, tried in this order: leave the text field, close the
 * topmost panel, run the scene's back action, request the quit. The request is a flag stored in
 * the world, set by RequestQuit and read through QuitRequested.
 */
#include "ui/quit_on_escape_or_back.h"

#include "platform/engine/input.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/world.h"
#include "ui/game_keys.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/show_hidable.h"

namespace {

struct QuitRequest {
    bool requested = false;
};

}  // namespace

void QuitOnEscapeOrBack::RequestQuit(Engine::World& world) {
    world.GetOrCreate<QuitRequest>().requested = true;
}

bool QuitOnEscapeOrBack::QuitRequested(Engine::World& world) {
    return world.GetOrCreate<QuitRequest>().requested;
}

void QuitOnEscapeOrBack::AskToQuit(Engine::World& world) {
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // With no pop-up to ask on, the quit is requested straight away.
    if (!popUp) {
        RequestQuit(world);
        return;
    }
    // A pop-up already up keeps its content; asking now would overwrite its text and buttons.
    if (popUp->Showing())
        return;
    popUp->ShowAsConfirm("Quit Tavrin?", "Do you want to quit the game?", [&world](bool yes) {
        if (yes)
            RequestQuit(world);
    });
}

void QuitOnEscapeOrBack::Update() {
    if (GetWorld().GetInput().GetKeyDown(Engine::Key::Escape))
        OnBack();
}

void QuitOnEscapeOrBack::OnBack() {
    Engine::World& world = GetWorld();
    if (GameKeys::TextFieldHasFocus(world)) {
        Engine::EventSystem::Of(world).SetSelected(nullptr);
        return;
    }
    // Has to run before the search below, which its marks on the scene's panels are meant to
    // affect.
    if (_beforeBack)
        _beforeBack(world);
    if (ShowHidable* panel = ShowHidable::TopmostClosable(world)) {
        panel->Exit();
        return;
    }
    if (_backAction)
        _backAction(world);
    else
        RequestQuit(world);
}
