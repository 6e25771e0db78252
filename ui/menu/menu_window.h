#pragma once
// The common frame of a menu panel: a hidden full-screen object with its dim layer, a window of
// the given size with a title, and the panel's show and hide animation, used by the builders of
// the menu's panels.

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"

class ShowHidable;

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Menu {

struct MenuWindow {
    Engine::GameObject* panel = nullptr;
    Engine::GameObject* window = nullptr;

    static MenuWindow Make(Engine::GameObject& parent, const std::string& name, const std::string& title,
                           Engine::Vec2 size);
    // Buttons side by side along the window's foot, centred, in the given order.
    std::vector<Engine::Button*> ButtonRow(const std::vector<std::string>& names,
                                           const std::vector<std::string>& labels) const;
    // A text in the window, its rectangle placed from the window's top centre.
    Engine::Text* Label(const std::string& name, const std::string& text, float size, Engine::Vec2 position,
                        Engine::Vec2 box) const;
    // Adds the panel component with the window's animation, and hides the panel.
    template <class Panel>
    Panel* Finish() const {
        auto* component = panel->AddComponent<Panel>();
        Animate(*component);
        return component;
    }

  private:
    void Animate(::ShowHidable& component) const;
};

}  // namespace Menu
