/*
 * Assembles the pop-up and the busy indicator under one root object and hands them to the manager
 * on that root. Each builder puts a dim layer and a window on a panel object, fills the window,
 * adds the panel component, links its show and hide animation, and leaves the object inactive. A
 * world that already has a manager keeps it, and nothing more is built.
 */
#include "ui/shared_ui_scene.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/display_title.h"
#include "ui/pop_up_panel.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/spinner.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace {

// Must stay above the sorting order of the scenes' own roots, or a scene could cover a pop-up.
constexpr int SHARED_UI_SORTING_ORDER = 1000;

PopUpPanel* BuildPopUp(Engine::GameObject& root) {
    Engine::World& world = root.GetWorld();
    Engine::GameObject* panelObject = UiFactory::Element(world, &root, "PopUpPanel");
    UiFactory::Dim(*panelObject, UiTheme::DIM);
    Engine::Image* window = UiFactory::Window(*panelObject, "Window", {600, 330});
    Engine::GameObject& w = window->GetGameObject();

    // The parts are placed by hand in a window 330 high. Measured from its top edge, the title
    // takes 26 to 70, the rule 80 to 82, the message 96 to 216 and the button row 240 to 300, so a
    // message box more than 24 units taller would run into the buttons.
    Engine::Text* title =
        UiFactory::Label(w, "Title", "", 32, UiTheme::TITLE, Engine::TextAlign::Center, true);
    UiFactory::RectOf(title->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 26}, {540, 44});
    title->shadowColor = Engine::Rgba{0, 0, 0, 0.55f};
    title->wrap = false;
    DisplayTitle::Over(*title);

    Engine::GameObject* rule = UiFactory::Element(world, &w, "Rule");
    UiFactory::RectOf(*rule).Place({0.5f, 0}, {0.5f, 0}, {0, 80}, {420, 2});
    auto* ruleImage = rule->AddComponent<Engine::Image>();
    ruleImage->color = UiTheme::RIM.WithAlpha(0.45f);
    ruleImage->raycastTarget = false;

    Engine::Text* message = UiFactory::Label(w, "Message", "", 23, UiTheme::BODY);
    UiFactory::RectOf(message->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 96}, {520, 120});
    message->lineSpacing = 1.12f;
    message->minFontSize = 14;  // long messages (backend errors) shrink to stay inside

    Engine::GameObject* row = UiFactory::Element(world, &w, "Buttons");
    UiFactory::RectOf(*row).Place({0.5f, 1}, {0.5f, 1}, {0, -30}, {540, 60});
    std::vector<Engine::Button*> buttons;
    // UiFactory::Button centres what it makes, so the three start on the same spot with empty
    // captions. Side by side they need 480 of the row's 540 units.
    for (int i = 0; i < 3; ++i)
        buttons.push_back(UiFactory::Button(*row, "Button" + std::to_string(i), "", {160, 56}));

    auto* panel = panelObject->AddComponent<PopUpPanel>();
    panel->SetParts(title, message, buttons);
    // The window is passed for scaling, while the fade acts on the whole panel: the dim layer
    // fades but keeps its full size.
    panel->anim = Engine::HandleOf(UiFactory::AddShowHideAnimation(*panelObject, &UiFactory::RectOf(w)));
    // ShowHidable starts in its Hide state and Show throws on an active object, so the panel has
    // to be inactive before its first use.
    panelObject->SetActive(false);
    return panel;
}

ProgressPanel* BuildProgress(Engine::GameObject& root) {
    Engine::World& world = root.GetWorld();
    Engine::GameObject* panelObject = UiFactory::Element(world, &root, "ProgressPanel");
    UiFactory::Dim(*panelObject, Engine::Rgba{0, 0, 0, 0.45f});
    Engine::Image* card = UiFactory::Window(*panelObject, "Card", {132, 132});
    card->cornerRadius = 28;
    Engine::GameObject& c = card->GetGameObject();

    Engine::GameObject* track = UiFactory::Element(world, &c, "Track");
    UiFactory::RectOf(*track).Place({0.5f, 0.5f}, {0, 0}, {76, 76});
    auto* trackImage = track->AddComponent<Engine::Image>();
    trackImage->type = Engine::Image::Type::Filled;
    trackImage->fillMethod = Engine::FillMethod::Radial360;
    trackImage->ringThickness = 8;
    trackImage->color = UiTheme::TRACK;
    trackImage->raycastTarget = false;

    Engine::GameObject* arc = UiFactory::Element(world, &c, "Arc");
    UiFactory::RectOf(*arc).Place({0.5f, 0.5f}, {0, 0}, {76, 76});
    auto* arcImage = arc->AddComponent<Engine::Image>();
    arcImage->type = Engine::Image::Type::Filled;
    arcImage->fillMethod = Engine::FillMethod::Radial360;
    arcImage->fillOrigin = 2;
    // 0.3 of the ring is an arc of 108 degrees. Its size and thickness equal the track's, so it
    // runs along the track while Spinner turns it.
    arcImage->fillAmount = 0.3f;
    arcImage->ringThickness = 8;
    arcImage->color = UiTheme::TITLE;
    arcImage->raycastTarget = false;
    arc->AddComponent<Spinner>();

    auto* panel = panelObject->AddComponent<ProgressPanel>();
    panel->anim = Engine::HandleOf(UiFactory::AddShowHideAnimation(*panelObject, &UiFactory::RectOf(c)));
    panelObject->SetActive(false);
    return panel;
}

}  // namespace

SharedUIManager* BuildSharedUI(Engine::World& world) {
    if (auto* existing = SharedUIManager::Instance(world))
        return existing;
    Engine::GameObject* root = UiFactory::Element(world, nullptr, "SharedUIManager");
    root->SetSortingOrder(SHARED_UI_SORTING_ORDER);
    auto* manager = root->AddComponent<SharedUIManager>();
    manager->SetPanels(BuildPopUp(*root), BuildProgress(*root));
    return manager;
}
