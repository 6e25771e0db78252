#pragma once
// A text of the user interface in DejaVu Sans, laid out in its rectangle: wrapped at word
// boundaries (or kept on one line, which an input field scrolls sideways to its caret),
// aligned horizontally and vertically, with an optional soft shadow for legibility on the felt.
// A line kept whole may instead be cut to the width with an ellipsis, for names. The text is an
// English source shown in the world's current language (TextTranslation), unless localise is off.

#include <string>
#include <vector>

#include "platform/engine/ui/graphic.h"

namespace Engine {

class Text : public Graphic {
  public:
    enum class Vertical { Top, Middle, Bottom };

    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 24;
    bool bold = false;
    TextAlign alignment = TextAlign::Left;
    Vertical vertical = Vertical::Middle;
    bool wrap = true;
    // One line kept whole and clipped to the rectangle; when wider than that it starts at the
    // rectangle's left edge moved left by `scroll` (in the element's own pixels).
    bool scrolls = false;
    float scroll = 0;
    bool ellipsis = false;  // an unwrapped line that does not fit ends in "…" where it is cut
    float lineSpacing = 1.0f;
    // Above 0: the letters shrink, down to this size, until the wrapped text fits the height, or
    // a text kept on one line fits the width.
    float minFontSize = 0;
    // Off for what players and servers wrote: typed input, names.
    bool localise = true;
    Rgba shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, 2};

    // The text as shown: translated when localised.
    const std::string& Shown() const;
    // The lines as last laid out (for tests and for the caret of input fields).
    const std::vector<std::string>& Lines() const { return _lines; }
    // Lays the text out for a width with a renderer's measurements.
    const std::vector<std::string>& Layout(Renderer& renderer, float width) {
        return LayoutAt(renderer, width, fontSize);
    }
    // The font size drawn: fontSize, or less to fit when minFontSize is set.
    float FittedSize(Renderer& renderer, float width, float height);

  protected:
    void Draw(Renderer& renderer, const Rect& rect, Rgba color) override;

  private:
    const std::vector<std::string>& LayoutAt(Renderer& renderer, float width, float size);

    mutable std::string _formatted;  // Shown() of a source with a value
    std::vector<std::string> _lines;
    std::string _laidText;
    float _laidWidth = -1, _laidSize = -1, _laidScale = 0;
    bool _laidBold = false, _laidWrap = true, _laidEllipsis = false;
    std::string _fitKey;
    float _fitted = 0;
};

}  // namespace Engine
