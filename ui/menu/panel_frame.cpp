/*
 * Lays out form-like panels on a fixed vertical grid. Make turns a number of rows into a height
 * and passes it to MakeSized, which creates the panel and window; Field and StatusLine then find
 * their place through RowY, while ButtonRow measures from the foot. Finish in the header adds the
 * panel component and then calls Close, which relies on that order.
 */
#include "ui/menu/panel_frame.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/display_title.h"
#include "ui/show_hidable.h"
#include "ui/ui_theme.h"

namespace Menu::PanelFrame {

// Two rows give 110 + 144 + 60 + 96 = 410. A status line at row 2 then spans 252 to 304, clear of
// the buttons, whose top edge is at 326.
Frame Make(Engine::GameObject& parent, const std::string& name, const std::string& title, int rows) {
    return MakeSized(parent, name, title, {WINDOW_WIDTH, 110 + rows * ROW + 60 + 96});
}

Frame MakeSized(Engine::GameObject& parent, const std::string& name, const std::string& title,
                Engine::Vec2 size) {
    Engine::World& world = parent.GetWorld();
    Engine::GameObject* panel = UiFactory::Element(world, &parent, name);
    UiFactory::Dim(*panel, UiTheme::DIM);
    Engine::Image* window = UiFactory::Window(*panel, "Window", size);
    Engine::GameObject& w = window->GetGameObject();
    Engine::Text* titleTxt =
        UiFactory::Label(w, "Title", title, 32, UiTheme::TITLE, Engine::TextAlign::Center, true);
    UiFactory::RectOf(titleTxt->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 26}, {size.x - 60, 44});
    titleTxt->shadowColor = Engine::Rgba{0, 0, 0, 0.55f};
    titleTxt->wrap = false;
    DisplayTitle::Over(*titleTxt);
    Engine::GameObject* rule = UiFactory::Element(world, &w, "Rule");
    // The rule stops growing at 500: a window of 560 gets 440, one of 800 gets 500 instead of 680.
    UiFactory::RectOf(*rule).Place({0.5f, 0}, {0.5f, 0}, {0, 80},
                                   {std::min(size.x - 120, FIELD_WIDTH + 60), 2});
    auto* ruleImage = rule->AddComponent<Engine::Image>();
    ruleImage->color = UiTheme::RIM.WithAlpha(0.45f);
    ruleImage->raycastTarget = false;
    return {panel, &w};
}

// Top edge of a row, counted from 0: 104, 176, 248. Row 0 starts 22 below the rule, which ends at
// 82.
float RowY(int row) {
    return 104 + row * ROW;
}

// The field is 56 tall in a row of 72, so neighbouring fields stay 16 apart.
Engine::InputField* Field(Engine::GameObject& window, const std::string& name, const std::string& placeholder,
                          int row, bool password) {
    Engine::InputField* field = UiFactory::InputField(window, name, placeholder, {FIELD_WIDTH, 56}, password);
    UiFactory::RectOf(field->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, RowY(row)}, {FIELD_WIDTH, 56});
    return field;
}

// Takes a row of its own, normally the one after the last field, and starts out blank.
Engine::Text* StatusLine(Engine::GameObject& window, int row) {
    Engine::Text* status = UiFactory::Label(window, "StatusTxt", "", 21, UiTheme::BODY);
    UiFactory::RectOf(status->GetGameObject())
        .Place({0.5f, 0}, {0.5f, 0}, {0, RowY(row) + 4}, {FIELD_WIDTH + 40, 52});
    status->minFontSize = 14;  // long backend messages shrink to stay inside
    return status;
}

// Buttons side by side along the window's foot, centred, in the given order.
std::vector<Engine::Button*> ButtonRow(Engine::GameObject& window, const std::vector<std::string>& names,
                                       const std::vector<std::string>& labels) {
    // Three buttons take 490 and fit WINDOW_WIDTH; a fourth would need 660 and a wider window.
    const float width = 150, gap = 20;
    const float total = names.size() * width + (names.size() - 1) * gap;
    std::vector<Engine::Button*> buttons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Engine::Button* button = UiFactory::Button(window, names[i], labels[i], {width, 56});
        // Two buttons total 320, so their centres are at -85 and 85; a single one sits at 0.
        // Labels are read by the index of names, so that list must not be shorter.
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 1}, {0.5f, 1}, {-total / 2 + width / 2 + i * (width + gap), -28}, {width, 56});
        buttons.push_back(button);
    }
    return buttons;
}

// The panel must already carry a component derived from ShowHidable, because the lookup is used
// without a check.
void Close(const Frame& frame) {
    auto* show = frame.panel->GetComponent<ShowHidable>();
    show->anim =
        Engine::HandleOf(UiFactory::AddShowHideAnimation(*frame.panel, &UiFactory::RectOf(*frame.window)));
    frame.panel->SetActive(false);
}

Engine::Text* WindowLabel(Engine::GameObject& window, const std::string& name, const std::string& text,
                          float size, Engine::Vec2 position, Engine::Vec2 box) {
    Engine::Text* label = UiFactory::Label(window, name, text, size, UiTheme::BODY);
    UiFactory::RectOf(label->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, position, box);
    return label;
}

}  // namespace Menu::PanelFrame
