#pragma once
// A title in the game's display face (a classic bold serif), painted as a picture: a gold
// gradient with a dark outline and a soft shadow, shrunk to fit its rectangle and repainted when
// its text (in the current language) or the window's scale changes. Lives on the title's object, beside its
// Image.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

class DisplayTitle : public Engine::Component {
  public:
    // The family asked of fontconfig; a machine without it gets its default face.
    static constexpr const char* FACE = "C059";
    // For titles in Chinese or Japanese.
    static constexpr const char* CJK_FACE = "Droid Sans Fallback";

    std::string text;
    float fontSize = 36;
    // Adds a wider outline and a deeper shadow for the big title of the home screen.
    bool grand = false;

    // An object with the title filling its rectangle.
    static DisplayTitle* Add(Engine::GameObject& object, const std::string& text, float fontSize);
    // Paints a label's text in the display face over it, following its changes; the label itself
    // is kept (it holds the text for whoever reads it) but no longer drawn.
    static DisplayTitle* Over(Engine::Text& label);

  protected:
    void Update() override;

  private:
    void Repaint();

    Engine::Handle<Engine::Image> _image;
    Engine::Handle<Engine::Text> _follow;
    std::string _painted;
    float _paintedSize = 0, _paintedWidth = 0, _paintedHeight = 0;
};
