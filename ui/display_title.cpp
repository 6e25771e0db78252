#include "ui/display_title.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"

namespace {

// The font caches that painting text leaves behind are freed when the process ends, so that leak
// checkers see none of them.
void ReleaseFontCachesAtExit() {
    static const bool registered = [] {
        std::atexit([] {
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)registered;
}

Engine::Pixels Paint(const std::string& text, float fontSize, bool grand, float width, float height,
                     float scale) {
    ReleaseFontCachesAtExit();
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    // The display face has no Chinese or Japanese letters, and cairo's simple text takes one face.
    // Lead bytes above 0xE2 start U+3000 and beyond: kana, ideographs, full-width forms.
    const bool latin =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0xE2; });
    cairo_select_font_face(cr, latin ? DisplayTitle::FACE : DisplayTitle::CJK_FACE, CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    const double outline = grand ? fontSize * 0.07 : std::max(1.5, fontSize * 0.06);
    double size = fontSize;
    cairo_text_extents_t ext;
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
        if (ext.width + 2 * outline <= width - 4 || size <= 8)
            break;
        size -= 1;
    }
    const double x = (width - ext.width) / 2 - ext.x_bearing;
    const double y = (height - ext.height) / 2 - ext.y_bearing;
    // Shadow, outline, then the gold face.
    cairo_move_to(cr, x, y + (grand ? size * 0.06 : 2));
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0, 0, 0, grand ? 0.55 : 0.45);
    cairo_set_line_width(cr, outline * 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0.22, 0.12, 0.03, 1);
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
    const double top = y + ext.y_bearing, bottom = top + ext.height;
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.95, 0.72);
    cairo_pattern_add_color_stop_rgb(gold, 0.48, 0.98, 0.80, 0.38);
    cairo_pattern_add_color_stop_rgb(gold, 0.52, 0.86, 0.62, 0.2);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.96, 0.78, 0.36);
    cairo_set_source(cr, gold);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    Engine::Pixels pixels{w, h, {}};
    pixels.argb.resize(static_cast<std::size_t>(w) * h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < h; ++row)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride),
                    w, pixels.argb.begin() + static_cast<std::ptrdiff_t>(row) * w);
    cairo_surface_destroy(surface);
    return pixels;
}

}  // namespace

DisplayTitle* DisplayTitle::Add(Engine::GameObject& object, const std::string& text, float fontSize) {
    auto* image = object.AddComponent<Engine::Image>();
    image->raycastTarget = false;
    auto* title = object.AddComponent<DisplayTitle>();
    title->_image = Engine::HandleOf(image);
    title->text = text;
    title->fontSize = fontSize;
    title->Repaint();
    return title;
}

DisplayTitle* DisplayTitle::Over(Engine::Text& label) {
    Engine::GameObject& owner = label.GetGameObject();
    Engine::GameObject* face = owner.GetWorld().CreateObject("DisplayFace", &owner);
    face->AddComponent<Engine::RectTransform>()->Stretch();
    DisplayTitle* title = Add(*face, label.text, label.fontSize);
    title->_follow = Engine::HandleOf(&label);
    label.color.a = 0;
    label.shadowColor.a = 0;
    return title;
}

void DisplayTitle::Update() {
    if (auto* label = _follow.Get())
        text = label->text;
    Repaint();
}

void DisplayTitle::Repaint() {
    Engine::Image* image = _image.Get();
    auto* rect = Engine::RectTransform::Of(GetGameObject());
    if (!image || !rect)
        return;
    const Engine::Rect r = rect->LayoutRect();
    const std::string text = Localisation::Localised(GetWorld(), this->text);
    if (text == _painted && fontSize == _paintedSize && r.w == _paintedWidth && r.h == _paintedHeight &&
        image->texture)
        return;
    _painted = text;
    _paintedSize = fontSize;
    _paintedWidth = r.w;
    _paintedHeight = r.h;
    if (text.empty() || r.w <= 0 || r.h <= 0) {
        image->texture = nullptr;
        return;
    }
    image->texture = Engine::Texture::Painted(
        r.w, r.h, [text = text, size = fontSize, grand = grand, w = r.w, h = r.h](float scale) {
            return Paint(text, size, grand, w, h, scale);
        });
}
