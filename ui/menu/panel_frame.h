#pragma once
// The look shared by the menu's panels: a hidden panel with its dim layer and a framed window
// with a title and a gold rule, rows of fields, a status line and a row of buttons along the
// window's foot. The scene owns what these build.

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/ui/rgba.h"
#include "ui/ui_factory.h"

namespace Engine {
class Button;
class InputField;
class Text;
}  // namespace Engine

namespace Menu::PanelFrame {

constexpr float WINDOW_WIDTH = 560;
constexpr float FIELD_WIDTH = 440;
constexpr float ROW = 72;

struct Frame {
    Engine::GameObject* panel;
    Engine::GameObject* window;
};

// A window sized for a number of form rows.
Frame Make(Engine::GameObject& parent, const std::string& name, const std::string& title, int rows);
Frame MakeSized(Engine::GameObject& parent, const std::string& name, const std::string& title,
                Engine::Vec2 size);
float RowY(int row);
Engine::InputField* Field(Engine::GameObject& window, const std::string& name, const std::string& placeholder,
                          int row, bool password);
Engine::Text* StatusLine(Engine::GameObject& window, int row);
// A body text in the window, placed from the window's top centre.
Engine::Text* WindowLabel(Engine::GameObject& window, const std::string& name, const std::string& text,
                          float size, Engine::Vec2 position, Engine::Vec2 box);
// Buttons side by side along the window's foot, centred, in the given order.
std::vector<Engine::Button*> ButtonRow(Engine::GameObject& window, const std::vector<std::string>& names,
                                       const std::vector<std::string>& labels);
// Gives the panel its show and hide animation and hides it.
void Close(const Frame& frame);

template <class Panel>
Panel* Finish(const Frame& frame) {
    auto* panel = frame.panel->AddComponent<Panel>();
    Close(frame);
    return panel;
}

}  // namespace Menu::PanelFrame
