#pragma once
// Builds the game's user-interface elements in the game's look, for the scenes: plain
// rectangles, panels, labels, buttons, toggles, sliders, input fields and the show/hide
// animation of a panel. The scene owns what it builds.

#include <string>

#include "platform/engine/fwd.h"
#include "platform/engine/renderer.h"
#include "platform/engine/ui/rgba.h"

namespace Engine {
class Animator;
class Button;
class Image;
class InputField;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace Engine

class UiFactory {
  public:
    // An object with a rectangle that fills its parent (or the canvas, for a root).
    static Engine::GameObject* Element(Engine::World& world, Engine::GameObject* parent,
                                       const std::string& name);
    static Engine::RectTransform& RectOf(Engine::GameObject& object);

    // A dark full-screen layer that also stops the pointer reaching what lies beneath.
    static Engine::Image* Dim(Engine::GameObject& parent, Engine::Rgba color);
    // A framed, shadowed window of the given size in the middle of its parent.
    static Engine::Image* Window(Engine::GameObject& parent, const std::string& name, Engine::Vec2 size);
    static Engine::Text* Label(Engine::GameObject& parent, const std::string& name, const std::string& text,
                               float size, Engine::Rgba color,
                               Engine::TextAlign align = Engine::TextAlign::Center, bool bold = false);
    static Engine::Button* Button(Engine::GameObject& parent, const std::string& name,
                                  const std::string& label, Engine::Vec2 size);
    static Engine::Toggle* Toggle(Engine::GameObject& parent, const std::string& name,
                                  const std::string& label);
    static Engine::Slider* Slider(Engine::GameObject& parent, const std::string& name, Engine::Vec2 size);
    static Engine::InputField* InputField(Engine::GameObject& parent, const std::string& name,
                                          const std::string& placeholder, Engine::Vec2 size, bool password);

    // A canvas group and an animator on the panel: "Show" fades in and pops the window up to
    // full size, "Hide" fades out and shrinks it a little (ignoring clicks meanwhile).
    static Engine::Animator* AddShowHideAnimation(Engine::GameObject& panel, Engine::RectTransform* window);
};
