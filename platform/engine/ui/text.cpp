#include "platform/engine/ui/text.h"

#include <cmath>

#include "platform/engine/ui/rect_transform.h"

namespace Engine {

const std::vector<std::string>& Text::Layout(Renderer& renderer, float width) {
    // Measures change a little with the window's scale (hinting), so the scale is part of the key.
    if (text == _laidText && width == _laidWidth && fontSize == _laidSize && bold == _laidBold &&
        wrap == _laidWrap && renderer.PixelScale() == _laidScale)
        return _lines;
    _laidText = text;
    _laidScale = renderer.PixelScale();
    _laidWidth = width;
    _laidSize = fontSize;
    _laidBold = bold;
    _laidWrap = wrap;
    _lines.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        if (!wrap) {
            _lines.push_back(paragraph);
        } else {
            std::string line;
            std::size_t i = 0;
            while (i <= paragraph.size()) {
                std::size_t space = paragraph.find(' ', i);
                if (space == std::string::npos)
                    space = paragraph.size();
                const std::string word = paragraph.substr(i, space - i);
                const std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && renderer.MeasureText(candidate, fontSize, bold).x > width) {
                    _lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                i = space + 1;
            }
            _lines.push_back(line);
        }
        start = end + 1;
    }
    return _lines;
}

void Text::Draw(Renderer& renderer, const Rect& rect, Rgba c) {
    if (text.empty())
        return;
    // Lines are laid out at the element's own size; a scaled parent (a panel popping in) scales
    // the letters with it.
    const Rect layout = GetRect()->LayoutRect();
    const float scale = layout.w > 0 ? rect.w / layout.w : 1;
    const float size = fontSize * scale;
    const auto& lines = Layout(renderer, layout.w);
    const float lineHeight = renderer.MeasureText("Ag", fontSize, bold).y * lineSpacing * scale;
    const float total = lineHeight * static_cast<float>(lines.size());
    float y = rect.y;
    if (vertical == Vertical::Middle)
        y = rect.y + (rect.h - total) / 2;
    if (vertical == Vertical::Bottom)
        y = rect.y + rect.h - total;
    const Color main = c.ToColor();
    Rgba sh = shadowColor;
    sh.a *= c.a;
    const Color shadow = sh.ToColor();
    for (const auto& line : lines) {
        float x = rect.x;
        TextAlign align = alignment;
        const bool clip = showEnd && !wrap;
        if (clip) {
            const float w = renderer.MeasureText(line, size, bold).x;
            if (w > rect.w) {
                x = rect.x + rect.w;
                align = TextAlign::Right;
            }
            renderer.PushClip(rect);
        }
        if (align == alignment) {
            if (alignment == TextAlign::Center)
                x = rect.x + rect.w / 2;
            if (alignment == TextAlign::Right)
                x = rect.x + rect.w;
        }
        if (shadow.a > 0)
            renderer.DrawText(line, x + shadowOffset.x, y + shadowOffset.y, size, shadow, align, bold);
        renderer.DrawText(line, x, y, size, main, align, bold);
        if (clip)
            renderer.PopClip();
        y += lineHeight;
    }
}

}  // namespace Engine
