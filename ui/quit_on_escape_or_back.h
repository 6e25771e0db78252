#pragma once
// The back key (Escape): it closes the panel shown last; with none up it runs the scene's back
// action (at the home screen a question before quitting, at a table the leave question). While
// a text field has the focus it only takes the focus away. Quitting is a request that the
// client's loop honours at the end of the frame. One per world, kept across scene loads.

#include <functional>

#include "platform/engine/singleton.h"

class QuitOnEscapeOrBack : public Engine::Singleton<QuitOnEscapeOrBack> {
  public:
    // What the back key does with no panel up, given the active scene; none quits at once.
    using BackAction = std::function<void(Engine::World& world)>;
    void SetBackAction(BackAction action) { _backAction = std::move(action); }
    // Runs before each press is handled: a scene marks there the panels of its own that stay up.
    void SetBeforeBack(BackAction action) { _beforeBack = std::move(action); }

    // The application is to quit.
    static void RequestQuit(Engine::World& world);
    static bool QuitRequested(Engine::World& world);

    // Asks "Quit Tavrin?" on the shared pop-up and quits on Yes.
    static void AskToQuit(Engine::World& world);

    // What one press of the key does.
    void OnBack();

  protected:
    void Update() override;

  private:
    BackAction _backAction;
    BackAction _beforeBack;
};
