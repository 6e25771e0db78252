/*
 * Takes a source text to drawn lines: Shown translates it and fills in its values, FittedSize
 * picks a font size, LayoutAt breaks the text into lines at that size, and Draw places them in the
 * rectangle. Fitting and layout each keep their last result with the inputs it came from, since
 * measuring is repeated for many candidates. Both layout and fitting share the one list of lines,
 * so Draw must fit first and fetch the lines afterwards.
 */
#include "platform/engine/ui/text.h"

#include <cmath>

#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text_translation.h"
#include "platform/engine/world.h"

namespace Engine {

namespace {

// The longest start of line that fits width with "…" after it (the whole line when it fits).
std::string Ellipsised(Renderer& renderer, const std::string& line, float width, float size, bool bold) {
    // A width of zero or less counts as no limit.
    if (width <= 0 || renderer.MeasureText(line, size, bold).x <= width)
        return line;
    std::string cut = line;
    while (!cut.empty()) {
        // Back by one character, not one byte.
        std::size_t end = cut.size() - 1;
        // UTF-8 continuation bytes have 10 as their top bits; stepping over them finds the
        // character's first byte, so a two-byte letter goes whole.
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
            --end;
        cut.erase(end);
        // Spaces before the cut go too, so "Anna Maria" cut after the first word gives "Anna…"
        // without a gap. When nothing fits, the ellipsis alone is returned.
        while (!cut.empty() && cut.back() == ' ')
            cut.pop_back();
        if (renderer.MeasureText(cut + "\u2026", size, bold).x <= width)
            break;
    }
    return cut + "\u2026";
}

}  // namespace

const std::string& Text::Shown() const {
    if (!localise || text.empty())
        return text;
    const auto* translation = GetWorld().Find<TextTranslation>();
    const auto mark = text.find(TextTranslation::VALUE_MARK);
    if (mark == std::string::npos)
        return translation && translation->translate ? translation->translate(text) : text;
    // Only the part before the first mark is looked up, so one translation serves every value. The
    // result lives in _formatted, and the returned reference changes with the next call that fills
    // in values.
    const std::string pattern = text.substr(0, mark);
    _formatted = TextTranslation::Filled(
        translation && translation->translate ? translation->translate(pattern) : pattern, text);
    return _formatted;
}

std::string TextTranslation::Filled(std::string shownPattern, const std::string& source) {
    std::vector<std::string> values;
    // Each value runs from one mark to the next, or to the end; an empty one still takes its
    // index.
    for (std::size_t mark = source.find(VALUE_MARK); mark != std::string::npos;) {
        const std::size_t next = source.find(VALUE_MARK, mark + 1);
        values.push_back(
            source.substr(mark + 1, next == std::string::npos ? std::string::npos : next - mark - 1));
        mark = next;
    }
    // One pass over the pattern, so that a value holding "{1}" (a name) stays as written.
    std::string shown;
    for (std::size_t i = 0; i < shownPattern.size(); ++i) {
        const std::size_t close = shownPattern[i] == '{' ? shownPattern.find('}', i) : std::string::npos;
        // Accepts one or two digits between the braces, which rules out "{}" and keeps the number
        // small for stoul. With the values Ann and Bob, "{1} beat {0}" becomes "Bob beat Ann"; an
        // index without a value stays as written.
        if (close != std::string::npos && close > i + 1 && close - i <= 3 &&
            shownPattern.find_first_not_of("0123456789", i + 1) == close) {
            const std::size_t index = std::stoul(shownPattern.substr(i + 1, close - i - 1));
            if (index < values.size()) {
                shown += values[index];
                i = close;
                continue;
            }
        }
        shown += shownPattern[i];
    }
    return shown;
}

float Text::FittedSize(Renderer& renderer, float width, float height) {
    if (minFontSize <= 0 || minFontSize >= fontSize)
        return fontSize;
    const std::string key = Shown() + "|" + std::to_string(width) + "|" + std::to_string(height) + "|" +
                            std::to_string(fontSize) + "|" + std::to_string(minFontSize) + "|" +
                            std::to_string(renderer.PixelScale()) + (bold ? "b" : "") + (wrap ? "w" : "");
    if (key == _fitKey)
        return _fitted;
    float size = fontSize;
    // Tries whole steps down from fontSize and stops at the first that fits. From 20.5 with a
    // minimum of 18 it tries 20.5, 19.5 and 18.5; the next step falls below, so the result is
    // raised to 18 without a test.
    for (; size > minFontSize; size -= 1) {
        if (!wrap) {
            // A line kept whole shrinks to its width; what still does not fit is cut or clipped.
            bool fits = true;
            for (std::size_t start = 0; fits && start <= text.size();) {
                std::size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                fits = renderer.MeasureText(text.substr(start, end - start), size, bold).x <= width;
                start = end + 1;
            }
            if (fits)
                break;
            continue;
        }
        const float lineHeight = renderer.MeasureText("Ag", size, bold).y * lineSpacing;
        // Wrapped text is judged by its height alone. Each try replaces the stored lines with
        // those of the size tried.
        if (lineHeight * static_cast<float>(LayoutAt(renderer, width, size).size()) <= height)
            break;
    }
    _fitKey = key;
    _fitted = std::max(size, minFontSize);
    return _fitted;
}

const std::vector<std::string>& Text::LayoutAt(Renderer& renderer, float width, float size) {
    // Measures change a little with the window's scale (hinting), so the scale is part of the key.
    const std::string& text = Shown();
    if (text == _laidText && width == _laidWidth && size == _laidSize && bold == _laidBold &&
        wrap == _laidWrap && ellipsis == _laidEllipsis && renderer.PixelScale() == _laidScale)
        return _lines;
    _laidText = text;
    _laidScale = renderer.PixelScale();
    _laidWidth = width;
    _laidSize = size;
    _laidBold = bold;
    _laidWrap = wrap;
    _laidEllipsis = ellipsis;
    _lines.clear();
    std::size_t start = 0;
    // The end counts as a start too, so an empty text gives one empty line and a closing line
    // break adds one.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        if (!wrap) {
            _lines.push_back(ellipsis ? Ellipsised(renderer, paragraph, width, size, bold) : paragraph);
        } else {
            std::string line;
            std::size_t i = 0;
            while (i <= paragraph.size()) {
                std::size_t space = paragraph.find(' ', i);
                if (space == std::string::npos)
                    space = paragraph.size();
                const std::string word = paragraph.substr(i, space - i);
                const std::string candidate = line.empty() ? word : line + " " + word;
                // Words are added until the next would pass the width. A word on an empty line is
                // taken unmeasured, so one wider than the rectangle stays whole and sticks out.
                if (!line.empty() && renderer.MeasureText(candidate, size, bold).x > width) {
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
    if (Shown().empty())
        return;
    // Lines are laid out at the element's own size; a scaled parent (a panel popping in) scales
    // the letters with it.
    const Rect layout = GetRect()->LayoutRect();
    // Breaking lines at the unscaled width keeps the breaks steady while a panel grows: 300 drawn
    // for 200 laid out gives 1.5, and a fitted size of 20 is drawn at 30.
    const float scale = layout.w > 0 ? rect.w / layout.w : 1;
    const float fitted = FittedSize(renderer, layout.w, layout.h);
    const float size = fitted * scale;
    const auto& lines = LayoutAt(renderer, layout.w, fitted);
    const float lineHeight = renderer.MeasureText("Ag", fitted, bold).y * lineSpacing * scale;
    const float total = lineHeight * static_cast<float>(lines.size());
    float y = rect.y;
    // Three lines of 20 in a height of 100 start 20 down; lines taller than the rectangle stick
    // out equally above and below.
    if (vertical == Vertical::Middle)
        y = rect.y + (rect.h - total) / 2;
    if (vertical == Vertical::Bottom)
        y = rect.y + rect.h - total;
    const Color main = c.ToColor();
    Rgba sh = shadowColor;
    // The shadow fades along with the text's own opacity.
    sh.a *= c.a;
    const Color shadow = sh.ToColor();
    for (const auto& line : lines) {
        float x = rect.x;
        TextAlign align = alignment;
        const bool clip = scrolls && !wrap;
        if (clip) {
            if (renderer.MeasureText(line, size, bold).x > rect.w) {
                x = rect.x - scroll * scale;
                align = TextAlign::Left;
            }
            renderer.PushClip(rect);
        }
        // A scrolled line forced to the left skips this, or centring would overwrite its shifted
        // x. With left alignment the test passes, but neither branch touches x.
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
