/*
 * Builds a panel in two stages around a pair of plain pointers to its outer object and its window.
 * Make creates both with the title and rule, ButtonRow and Label then add controls to the window,
 * and Finish in the header ends by calling Animate, which hides the result.
 */
#include "ui/menu/menu_window.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "ui/display_title.h"
#include "ui/show_hidable.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

MenuWindow MenuWindow::Make(Engine::GameObject& parent, const std::string& name, const std::string& title,
                            Engine::Vec2 size) {
    Engine::World& world = parent.GetWorld();
    Engine::GameObject* panel = UiFactory::Element(world, &parent, name);
    UiFactory::Dim(*panel, UiTheme::DIM);
    Engine::GameObject& w = UiFactory::Window(*panel, "Window", size)->GetGameObject();
    Engine::Text* titleTxt =
        UiFactory::Label(w, "Title", title, 32, UiTheme::TITLE, Engine::TextAlign::Center, true);
    // The title spans 24 to 68 from the top, which leaves 8 before the rule at 76.
    UiFactory::RectOf(titleTxt->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 24}, {size.x - 60, 44});
    titleTxt->shadowColor = Engine::Rgba{0, 0, 0, 0.55f};
    titleTxt->wrap = false;
    DisplayTitle::Over(*titleTxt);
    Engine::GameObject* rule = UiFactory::Element(world, &w, "Rule");
    UiFactory::RectOf(*rule).Place({0.5f, 0}, {0.5f, 0}, {0, 76}, {size.x - 120, 2});
    auto* ruleImage = rule->AddComponent<Engine::Image>();
    ruleImage->color = UiTheme::RIM.WithAlpha(0.45f);
    ruleImage->raycastTarget = false;
    return {panel, &w};
}

// Both lists are read by the same index, so labels needs at least as many entries as names. No
// names give an empty result.
std::vector<Engine::Button*> MenuWindow::ButtonRow(const std::vector<std::string>& names,
                                                   const std::vector<std::string>& labels) const {
    const float width = 170, gap = 20;
    const float total = names.size() * width + (names.size() - 1) * gap;
    std::vector<Engine::Button*> buttons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Engine::Button* button = UiFactory::Button(*window, names[i], labels[i], {width, 56});
        // Three buttons total 550, so their centres fall at -190, 0 and 190. The negative y lifts
        // the row 26 above the foot.
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 1}, {0.5f, 1}, {-total / 2 + width / 2 + i * (width + gap), -26}, {width, 56});
        buttons.push_back(button);
    }
    return buttons;
}

Engine::Text* MenuWindow::Label(const std::string& name, const std::string& text, float size,
                                Engine::Vec2 position, Engine::Vec2 box) const {
    Engine::Text* label = UiFactory::Label(*window, name, text, size, UiTheme::BODY);
    UiFactory::RectOf(label->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, position, box);
    return label;
}

// Kept out of the Finish template so that the header needs only a forward declaration of
// ShowHidable. The animation covers the whole panel and is also given the window's rectangle.
void MenuWindow::Animate(ShowHidable& component) const {
    component.anim = Engine::HandleOf(UiFactory::AddShowHideAnimation(*panel, &UiFactory::RectOf(*window)));
    panel->SetActive(false);
}

}  // namespace Menu
