/*
 * Records a frame as a list of draw calls, compares it with the frame last shown and repaints just
 * the parts that differ. Between BeginFrame and EndFrame the drawing methods only append to
 * _frame. Paint, run by EndFrame or earlier by SaveScreenshot, works out the damaged rectangles,
 * and PaintCalls replays the list once per rectangle, or once for the whole window. This relies on
 * last frame's pixels surviving, in the window's surface under the software renderer and in
 * _canvas otherwise. EndFrame then presents and swaps _frame into _shown for the next comparison,
 * or does neither when nothing changed.
 */
#include "platform/engine/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/draw_damage.h"
#include "platform/engine/texture.h"

namespace Engine {

// Returns null if the window cannot be opened; error is passed on to SdlWindow::Open to be filled
// there.
std::unique_ptr<SdlRenderer> SdlRenderer::Open(const Options& options, std::string& error) {
    auto window = SdlWindow::Open(options.title, options.width, options.height, options.vsync, error);
    if (!window)
        return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(window)));
}

// Members are built in the order the class declares them, so _window must be declared ahead of the
// caches that take its SDL renderer.
SdlRenderer::SdlRenderer(std::unique_ptr<SdlWindow> window)
    : _window(std::move(window)),
      _textures(_window->Painter()),
      _texts(_window->Painter()),
      _geometry(*_window, _textures) {}

// The body runs before the members are destroyed, so the canvas goes while the SDL renderer it
// belongs to still exists.
SdlRenderer::~SdlRenderer() {
    if (_canvas)
        SDL_DestroyTexture(_canvas);
}

// The viewport is updated first because DrawRing and DrawImage already use the scale while
// recording. The clear is an ordinary fill at the head of the list, so a new clear colour shows up
// as a changed call like any other.
void SdlRenderer::BeginFrame(Color clear) {
    _window->UpdateViewport();
    _textures.BeginFrame();
    _frame.Clear();
    _inFrame = true;
    _painted = false;
    FillRect({0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT}, clear);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    DrawList::Call call;
    call.kind = DrawList::Kind::Fill;
    call.rect = rect;
    call.color = color;
    _frame.Add(std::move(call));
}

void SdlRenderer::FillRoundedRect(const Rect& rect, float radius, Color top, Color bottom, float softness) {
    DrawList::Call call;
    call.kind = DrawList::Kind::RoundedRect;
    call.rect = rect;
    call.color = top;
    call.second = bottom;
    // The unnamed slots carry a different meaning for each kind: here a is the radius and b the
    // softness. PaintCalls and Bounds must read them back the same way.
    call.a = radius;
    call.b = softness;
    _frame.Add(std::move(call));
}

void SdlRenderer::DrawRing(Vec2 centre, float radius, float thickness, Color color, float fillAmount,
                           bool clockwise, float startDegrees) {
    // A slow ring (a timer draining) moves less than a pixel a frame: its fill is kept to whole
    // pixels of its outer edge, so that the frames in between are unchanged and cost nothing.
    const float steps = std::max(1.0f, std::ceil(2 * 3.14159265f * radius * Scale()));
    // With radius 50 at scale 2 there are 629 steps, so fills of 0.3 and 0.3001 both become
    // 189/629 and the two calls compare equal. At least one step keeps the division valid for a
    // tiny radius.
    fillAmount = std::round(fillAmount * steps) / steps;
    DrawList::Call call;
    call.kind = DrawList::Kind::Ring;
    // Only the centre is stored; the size stays zero, and Bounds works out the extent from the
    // radius.
    call.rect = Rect{centre.x, centre.y, 0, 0};
    call.color = color;
    call.a = radius;
    call.b = thickness;
    call.c = fillAmount;
    call.d = startDegrees;
    call.flag = clockwise;
    _frame.Add(std::move(call));
}

void SdlRenderer::DrawText(const std::string& utf8, float x, float y, float size, Color color,
                           TextAlign align, bool bold) {
    // Text that would leave no mark is not recorded, so a change to it cannot cause a repaint.
    if (utf8.empty() || color.a == 0)
        return;
    DrawList::Call call;
    call.kind = DrawList::Kind::Text;
    // x is the left edge, the middle or the right edge of the line depending on align. It is
    // resolved only when painting or bounding, once the line's width is known.
    call.rect = Rect{x, y, 0, 0};
    call.color = color;
    call.a = size;
    call.flag = bold;
    call.align = align;
    call.text = utf8;
    _frame.Add(std::move(call));
}

void SdlRenderer::DrawImage(const Texture* texture, const Rect& rect, const DrawStyle& style) {
    if (style.tint.a == 0 || rect.w == 0 || rect.h == 0)
        return;
    // The fill amount counts only when a fill method is set; without one, a zero amount still
    // draws the whole picture.
    if (style.fill != FillMethod::None && style.fillAmount <= 0)
        return;
    // Uploaded now: the texture cache keeps what the frame paints alive until it is shown, when
    // the picture itself may be gone (the end-of-frame tasks run between drawing and showing).
    SDL_Texture* uploaded = texture ? _textures.Picture(*texture, _window->View().scale) : nullptr;
    // No texture at all means a plain tint and is recorded. A texture that could not be uploaded
    // is dropped instead, or it would be painted as a tinted rectangle.
    if (texture && !uploaded)
        return;
    DrawList::Call call;
    call.kind = DrawList::Kind::Image;
    call.rect = rect;
    call.style = style;
    call.uploaded = uploaded;
    call.textureId = texture ? texture->Id() : 0;
    _frame.Add(std::move(call));
}

// Clips are recorded in sequence with the drawing, since each one affects just the calls between
// it and its PopClip. Nested clips are intersected later, in PaintPushClip.
void SdlRenderer::PushClip(const Rect& rect) {
    DrawList::Call call;
    call.kind = DrawList::Kind::PushClip;
    call.rect = rect;
    _frame.Add(std::move(call));
}

void SdlRenderer::PopClip() {
    DrawList::Call call;
    call.kind = DrawList::Kind::PopClip;
    _frame.Add(std::move(call));
}

// Returns true when what is painted now will still be there next frame, leaving _canvas as the
// render target if one is used. On false, painting goes on without kept pixels and Paint repaints
// the whole window each time.
bool SdlRenderer::PrepareCanvas() {
    SDL_Renderer* renderer = _window->Painter();
    // Asked once and remembered: negative is unknown, 1 is the software renderer, and 0 is another
    // renderer or a failed query.
    if (_softwareCanvas < 0) {
        SDL_RendererInfo info{};
        _softwareCanvas = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    // The software renderer paints straight into the window's surface, which keeps its pixels
    // from one present to the next; other renderers may hand back any old buffer.
    if (_softwareCanvas > 0)
        return true;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // A new texture has no defined contents, so a change of output size also clears _canvasHolds
    // and forces a whole repaint.
    if (!_canvas || w != _canvasWidth || h != _canvasHeight) {
        if (_canvas)
            SDL_DestroyTexture(_canvas);
        _canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        _canvasWidth = w;
        _canvasHeight = h;
        _canvasHolds = false;
        if (!_canvas)
            return false;
        // The finished canvas replaces the window's pixels; with blending, its own alpha would let
        // the old buffer show through.
        SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(renderer, _canvas) != 0) {
        _canvasHolds = false;
        return false;
    }
    return true;
}

// Does nothing unless PrepareCanvas left the canvas as the target; otherwise the frame is already
// in the window's buffer.
void SdlRenderer::ShowCanvas() {
    if (_softwareCanvas > 0 || !_canvas || SDL_GetRenderTarget(_window->Painter()) != _canvas)
        return;
    SDL_Renderer* renderer = _window->Painter();
    // The window must be the target again before the canvas can be copied, and a leftover clip
    // would cut the copy short.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, _canvas, nullptr, nullptr);
}

void SdlRenderer::Paint() {
    _texts.BeginFrame();
    SDL_Renderer* renderer = _window->Painter();
    // Must come before _canvasHolds is read below, as it clears that flag when the canvas is
    // recreated or cannot be made the target.
    const bool canvas = PrepareCanvas();
    const SdlWindow::Viewport& view = _window->View();
    const bool sameView = view.scale == _shownView.scale && view.offsetX == _shownView.offsetX &&
                          view.offsetY == _shownView.offsetY;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // No value means the whole window is repainted; an empty list means that no pixel needs
    // painting.
    std::optional<std::vector<Rect>> damage;
    // Shapes painted straight last time and drawn the same now are copied from their cache now:
    // painted again, they look as a whole repaint would show them.
    std::vector<Rect> straight;
    for (const auto& [call, rect] : _straight)
        if (std::find(_frame.Calls().begin(), _frame.Calls().end(), call) != _frame.Calls().end())
            straight.push_back(rect);
    // Both records are emptied so that PaintCalls collects this frame's straight shapes afresh.
    // The rectangles TakeStraight returns can be dropped, as _straight already held them beside
    // their calls.
    _straight.clear();
    _geometry.TakeStraight();
    // Comparing with _shown makes sense only while the kept pixels really show it: same scale and
    // offsets, and no damage reported by the window.
    if (canvas && _canvasHolds && !_stale && sameView) {
        DrawDamage::Measures measures;
        measures.width = static_cast<float>(w);
        measures.height = static_cast<float>(h);
        measures.bounds = [this](const DrawList::Call& call) { return Bounds(call); };
        measures.whole = [this](const DrawList::Call& call) { return CopiedScaled(call); };
        measures.change = [this](const DrawList::Call& a, const DrawList::Call& b) {
            return RingEndMoved(a, b);
        };
        damage = DrawDamage::Between(_shown, _frame, measures, straight);
    }
    _canvasHolds = canvas;
    if (!damage) {
        // Black stays visible in the bars around the picture, because the frame's own clear covers
        // just the logical area.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderClear(renderer);
        PaintCalls(std::nullopt);
        _paintedShare = 1;
    } else {
        float area = 0;
        // Worked out once for all rectangles, with the same indexes as _frame.Calls(). PaintCalls
        // reads it only when given an area, so a whole repaint can leave it out of date.
        _bounds.clear();
        for (const DrawList::Call& call : _frame.Calls())
            _bounds.push_back(Bounds(call));
        for (const Rect& rect : *damage) {
            PaintCalls(rect);
            area += rect.w * rect.h;
        }
        // The share of the window painted: one 100 by 50 rectangle in a 1000 by 500 window gives
        // 0.01. The max avoids dividing by zero when the output size is empty.
        _paintedShare = area / static_cast<float>(std::max(1, w * h));
    }
    _painted = true;
}

void SdlRenderer::PaintCalls(const std::optional<Rect>& area) {
    SDL_Renderer* renderer = _window->Painter();
    _area.reset();
    if (area) {
        _area = area;
        // With _area set, this confines the black fill and the calls after it to the rectangle, so
        // pixels outside it are kept.
        ApplyClip();
        // The area starts as the clear colour of a whole repaint: black bars, then the calls.
        const SDL_Rect r{static_cast<int>(area->x), static_cast<int>(area->y), static_cast<int>(area->w),
                         static_cast<int>(area->h)};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // Blending goes back on after the fill, since PaintFill sets no mode for translucent
        // colours and counts on finding it on.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer, &r);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    const auto& calls = _frame.Calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const DrawList::Call& call = calls[i];
        // Clips are replayed even when nothing near them is painted; skipping one would unbalance
        // the stack for later calls.
        const bool clip = call.kind == DrawList::Kind::PushClip || call.kind == DrawList::Kind::PopClip;
        if (area && !clip && !DrawDamage::Overlap(_bounds[i], *area)) {
            // Skipped text is still part of the picture, so the text cache is told that it remains
            // in use.
            if (call.kind == DrawList::Kind::Text)
                TouchText(call);
            continue;
        }
        // Any growth of this count during the call means the shape was painted straight. It is
        // noted with its call, so the next Paint can repaint it from the cache.
        const std::size_t straight = _geometry.StraightCount();
        switch (call.kind) {
            case DrawList::Kind::Fill:
                PaintFill(call.rect, call.color);
                break;
            case DrawList::Kind::RoundedRect:
                _geometry.FillRoundedRect(call.rect, call.a, call.color, call.second, call.b);
                break;
            case DrawList::Kind::Ring:
                _geometry.DrawRing({call.rect.x, call.rect.y}, call.a, call.b, call.color, call.c, call.flag,
                                   call.d);
                break;
            case DrawList::Kind::Image:
                PaintImage(call.uploaded, call.rect, call.style);
                break;
            case DrawList::Kind::Text:
                PaintText(call.text, call.rect.x, call.rect.y, call.a, call.color, call.align, call.flag);
                break;
            case DrawList::Kind::PushClip:
                PaintPushClip(call.rect);
                break;
            case DrawList::Kind::PopClip:
                // A PopClip without a matching push is ignored.
                if (!_clips.empty())
                    _clips.pop_back();
                ApplyClip();
                break;
        }
        if (_geometry.StraightCount() > straight)
            for (const Rect& rect : _geometry.StraightSince(straight))
                _straight.emplace_back(call, rect);
    }
    // Clips left open by the frame must not leak into the next rectangle's replay.
    _clips.clear();
    _area.reset();
    ApplyClip();
}

// Tells whether PaintImage will stretch the picture rather than copy it pixel for pixel, so both
// must keep the same one-pixel tolerance. At scale 1.5 a width of 100 needs 150 pixels: a texture
// 152 wide, less its border, fits exactly, while one 202 wide is scaled.
bool SdlRenderer::CopiedScaled(const DrawList::Call& call) const {
    if (call.kind != DrawList::Kind::Image || !call.uploaded || call.style.fill != FillMethod::None ||
        call.style.rotation != 0)
        return false;
    const auto& view = _window->View();
    int w = 3, h = 3;
    SDL_QueryTexture(call.uploaded, nullptr, nullptr, &w, &h);
    return std::abs(std::lround(call.rect.w * view.scale) - (w - 2)) > 1 ||
           std::abs(std::lround(call.rect.h * view.scale) - (h - 2)) > 1;
}

// Finds the small box to repaint when two rings differ only in fill. Gives nothing if either is
// empty, if any other field differs or if the fill moved by more than a quarter turn.
std::optional<Rect> SdlRenderer::RingEndMoved(const DrawList::Call& a, const DrawList::Call& b) const {
    if (a.kind != DrawList::Kind::Ring || b.kind != DrawList::Kind::Ring || a.c == b.c || a.c <= 0 ||
        b.c <= 0)
        return std::nullopt;
    // Giving the copy of b the fill of a lets one comparison cover all the other fields.
    DrawList::Call same = b;
    same.c = a.c;
    if (!(same == a) || std::abs(a.c - b.c) > 0.25f)
        return std::nullopt;
    // The ring is a fan of triangles from its centre, with corners at an eighth of a turn and
    // every quarter after; the whole last triangle is painted again, as the points of the mask
    // it samples shift with its far end.
    const float low = std::min(a.c, b.c), high = std::max(a.c, b.c);
    // Steps back to the last corner at or before the smaller fill: 0.5 gives floor(1.5) = 1, so
    // the box starts at 0.375.
    const float from = low < 0.125f ? 0 : std::floor((low - 0.125f) / 0.25f) * 0.25f + 0.125f;
    const auto& view = _window->View();
    const float cx = view.offsetX + a.rect.x * view.scale, cy = view.offsetY + a.rect.y * view.scale;
    const float reach = a.a * view.scale + 2;
    // Starting at the centre takes in the point of the wedge; the samples then stretch the box
    // along the outer edge.
    float x0 = cx, y0 = cy, x1 = cx, y1 = cy;
    // The wedge spans less than half a turn, so samples are at most 7.5 degrees apart. An extreme
    // point between two of them is missed by about 0.2% of the reach, roughly 1 pixel in 500,
    // which MARGIN absorbs.
    constexpr int SAMPLES = 24;
    for (int k = 0; k <= SAMPLES; ++k) {
        // Clockwise from the top turned by the start (y grows downwards).
        const float fill = from + (high - from) * static_cast<float>(k) / SAMPLES;
        const float radians = (-90 + a.d + 360 * fill * (a.flag ? 1 : -1)) * 3.14159265f / 180;
        const float x = cx + reach * std::cos(radians), y = cy + reach * std::sin(radians);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    constexpr float MARGIN = 3;
    return Rect{x0 - MARGIN, y0 - MARGIN, x1 - x0 + 2 * MARGIN, y1 - y0 + 2 * MARGIN};
}

// The pixel size must be rounded exactly as in PaintText, or another line would be touched than
// the one painted.
void SdlRenderer::TouchText(const DrawList::Call& call) {
    const int pixels = std::max(1, static_cast<int>(std::lround(call.a * _window->View().scale)));
    _texts.Touch(call.text, pixels, call.flag, call.color);
}

// Gives the window pixels a call may touch, for finding damage and for skipping calls in
// PaintCalls. Too large a box only costs time; too small a one leaves old pixels behind.
Rect SdlRenderer::Bounds(const DrawList::Call& call) {
    const auto& view = _window->View();
    // Anti-aliased edges and SDL's rasteriser reach a pixel or two past a shape's outline.
    constexpr float MARGIN = 3;
    auto box = [&](float x, float y, float w, float h) {
        return Rect{view.offsetX + x * view.scale - MARGIN, view.offsetY + y * view.scale - MARGIN,
                    w * view.scale + 2 * MARGIN, h * view.scale + 2 * MARGIN};
    };
    switch (call.kind) {
        case DrawList::Kind::Fill:
            return box(call.rect.x, call.rect.y, call.rect.w, call.rect.h);
        case DrawList::Kind::RoundedRect: {
            // Half the softness lies outside the outline, plus two window pixels in logical units.
            // Softness 4 at scale 2 gives 2 + 1 = 3 units, or 6 pixels, before MARGIN.
            const float out = call.b / 2 + 2 / view.scale;
            return box(call.rect.x - out, call.rect.y - out, call.rect.w + 2 * out, call.rect.h + 2 * out);
        }
        case DrawList::Kind::Ring: {
            // The ring's square mask, turned to its start: its corners reach out further unless
            // it is turned by a quarter.
            const float turn = call.d * 3.14159265f / 180;
            // The half width of a turned square: the factor is 1 unturned and about 1.41 at 45
            // degrees.
            const float half =
                (call.a + 2 / view.scale) * (std::abs(std::cos(turn)) + std::abs(std::sin(turn)));
            return box(call.rect.x - half, call.rect.y - half, 2 * half, 2 * half);
        }
        case DrawList::Kind::Image: {
            const Rect& r = call.rect;
            // A picture's clear border of one texel lies outside its rectangle.
            const float pad = 2 / view.scale;
            if (call.style.rotation == 0)
                return box(r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad);
            // The distance from the pivot to the farthest corner holds at any angle. A 100 by 50
            // picture turned about its middle reaches about 56 units, before padding.
            const float px = r.x + call.style.pivot.x * r.w, py = r.y + call.style.pivot.y * r.h;
            const float dx = std::max(std::abs(r.x - px), std::abs(r.x + r.w - px)) + pad;
            const float dy = std::max(std::abs(r.y - py), std::abs(r.y + r.h - py)) + pad;
            const float reach = std::sqrt(dx * dx + dy * dy);
            return box(px - reach, py - reach, 2 * reach, 2 * reach);
        }
        case DrawList::Kind::Text: {
            const int pixels = std::max(1, static_cast<int>(std::lround(call.a * view.scale)));
            int w = 0, h = 0;
            // An unmeasured line gets twice its estimated size, so that a low estimate still
            // covers the glyphs.
            if (!_texts.Measure(call.text, pixels, call.flag, w, h)) {
                const Vec2 size = EstimateTextSize(call.text, call.a, call.flag);
                w = static_cast<int>(size.x * view.scale) * 2;
                h = static_cast<int>(size.y * view.scale) * 2;
            }
            const float lw = static_cast<float>(w) / view.scale, lh = static_cast<float>(h) / view.scale;
            float x = call.rect.x;
            if (call.align == TextAlign::Center)
                x -= lw / 2;
            if (call.align == TextAlign::Right)
                x -= lw;
            // Glyphs may lean a little past the measured line.
            return box(x - 2, call.rect.y - 2, lw + 4, lh + 4);
        }
        case DrawList::Kind::PushClip:
        case DrawList::Kind::PopClip:
            break;
    }
    return box(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT);
}

void SdlRenderer::PaintFill(const Rect& rect, Color color) {
    const auto& view = _window->View();
    SDL_Renderer* renderer = _window->Painter();
    SDL_FRect r{view.offsetX + rect.x * view.scale, view.offsetY + rect.y * view.scale, rect.w * view.scale,
                rect.h * view.scale};
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    // An opaque fill needs no blending; the software renderer's blended fill is far slower.
    if (color.a == 255)
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer, &r);
    if (color.a == 255)
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::PaintText(const std::string& utf8, float x, float y, float size, Color color,
                            TextAlign align, bool bold) {
    const auto& view = _window->View();
    const int pixels = std::max(1, static_cast<int>(std::lround(size * view.scale)));
    const SdlTextCache::Line* line = _texts.Find(utf8, pixels, bold, color);
    if (!line)
        return;
    // The alpha stays on the cached texture, so it is set before every copy instead of being reset
    // afterwards.
    SDL_SetTextureAlphaMod(line->texture, color.a);
    float px = view.offsetX + x * view.scale;
    if (align == TextAlign::Center)
        px -= line->w / 2.0f;
    if (align == TextAlign::Right)
        px -= line->w;
    // Whole pixels keep the glyphs sharp.
    SDL_FRect target{std::round(px), std::round(view.offsetY + y * view.scale), static_cast<float>(line->w),
                     static_cast<float>(line->h)};
    SDL_RenderCopyF(_window->Painter(), line->texture, nullptr, &target);
}

Vec2 SdlRenderer::MeasureText(const std::string& utf8, float size, bool bold) {
    const float scale = _window->View().scale;
    const int pixels = std::max(1, static_cast<int>(std::lround(size * scale)));
    int w = 0, h = 0;
    if (!_texts.Measure(utf8, pixels, bold, w, h))
        return EstimateTextSize(utf8, size, bold);
    return {w / scale, h / scale};
}

void SdlRenderer::PaintImage(SDL_Texture* uploaded, const Rect& rect, const DrawStyle& style) {
    const auto& view = _window->View();
    if (!uploaded || style.fill != FillMethod::None || style.rotation != 0) {
        _geometry.DrawPicture(uploaded, rect, style);
        return;
    }
    // An upright whole picture painted at the window's scale is a plain copy of its pixels
    // (the software renderer's fast path); only turned or partly filled pictures need triangles.
    int w = 3, h = 3;
    SDL_QueryTexture(uploaded, nullptr, nullptr, &w, &h);
    // Leaves out the clear border of one texel on each side.
    const SDL_Rect source{1, 1, std::max(w - 2, 1), std::max(h - 2, 1)};
    SDL_Rect target{static_cast<int>(std::lround(view.offsetX + rect.x * view.scale)),
                    static_cast<int>(std::lround(view.offsetY + rect.y * view.scale)),
                    static_cast<int>(std::lround(rect.w * view.scale)),
                    static_cast<int>(std::lround(rect.h * view.scale))};
    // Rounding may make the target a pixel larger or smaller than the picture. Taking the
    // picture's own size avoids resampling: a target of 101 for 100 texels becomes 100.
    if (std::abs(target.w - source.w) <= 1 && std::abs(target.h - source.h) <= 1) {
        target.w = source.w;
        target.h = source.h;
    }
    // Blending can be skipped only if neither the tint nor the picture lets anything through.
    // Mode, colour and alpha are all put back afterwards, because the texture is shared with other
    // calls.
    const bool solid = style.tint.a == 255 && _textures.Opaque(uploaded);
    SDL_SetTextureColorMod(uploaded, style.tint.r, style.tint.g, style.tint.b);
    SDL_SetTextureAlphaMod(uploaded, style.tint.a);
    if (solid)
        SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_window->Painter(), uploaded, &source, &target);
    if (solid)
        SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(uploaded, 255, 255, 255);
    SDL_SetTextureAlphaMod(uploaded, 255);
}

void SdlRenderer::PaintPushClip(const Rect& rect) {
    const auto& view = _window->View();
    // Edges are rounded outwards so that partly covered pixels stay visible: from 10.4 to 20.2
    // becomes 10 to 21.
    SDL_Rect r{static_cast<int>(std::floor(view.offsetX + rect.x * view.scale)),
               static_cast<int>(std::floor(view.offsetY + rect.y * view.scale)), 0, 0};
    r.w = static_cast<int>(std::ceil(view.offsetX + (rect.x + rect.w) * view.scale)) - r.x;
    r.h = static_cast<int>(std::ceil(view.offsetY + (rect.y + rect.h) * view.scale)) - r.y;
    if (!_clips.empty()) {
        SDL_Rect both;
        // Clips that do not meet still push an empty rectangle, so the matching PopClip has
        // something to remove.
        if (!SDL_IntersectRect(&r, &_clips.back(), &both))
            both = SDL_Rect{r.x, r.y, 0, 0};
        r = both;
    }
    _clips.push_back(r);
    ApplyClip();
}

// Sets SDL's clip to the innermost clip cut by the area being repainted. The top of the stack is
// enough, as PaintPushClip has already intersected it with those below.
void SdlRenderer::ApplyClip() {
    if (_clips.empty() && !_area) {
        SDL_RenderSetClipRect(_window->Painter(), nullptr);
        return;
    }
    const SDL_Rect area = _area ? SDL_Rect{static_cast<int>(_area->x), static_cast<int>(_area->y),
                                           static_cast<int>(_area->w), static_cast<int>(_area->h)}
                                : SDL_Rect{};
    SDL_Rect r = _clips.empty() ? area : _clips.back();
    if (_area && !_clips.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&r, &area, &both))
            both = SDL_Rect{r.x, r.y, 0, 0};
        r = both;
    }
    // An empty result is replaced by a single pixel outside the target.
    if (r.w <= 0 || r.h <= 0)
        r = SDL_Rect{-2, -2, 1, 1};  // nothing visible
    SDL_RenderSetClipRect(_window->Painter(), &r);
}

void SdlRenderer::EndFrame() {
    _inFrame = false;
    const SdlWindow::Viewport& view = _window->View();
    const bool sameView = view.scale == _shownView.scale && view.offsetX == _shownView.offsetX &&
                          view.offsetY == _shownView.offsetY;
    _changed = _stale || !sameView || !(_frame == _shown);
    // A frame already painted for a screenshot is presented even if unchanged.
    if (!_changed && !_painted)
        return;  // the window already shows this picture
    if (!_painted)
        Paint();
    ShowCanvas();
    _window->Present();
    if (_paced)
        _window->WaitForPresent();
    // Eviction waits until the frame has been presented, since its calls hold textures from the
    // cache. The geometry must hear whether any were dropped, as its cached shapes may refer to
    // them.
    _texts.EvictUnused();
    _geometry.EndFrame(_textures.EvictUnused());
    // What was just painted becomes the base of the next comparison, together with the viewport it
    // was painted for.
    _shown.Swap(_frame);
    _frame.Clear();
    _shownView = view;
    _stale = false;
}

// Taken in mid-frame, this paints what has been recorded so far, and EndFrame then presents that
// without painting again.
std::string SdlRenderer::SaveScreenshot(const std::string& path) {
    if (_inFrame && !_painted)
        Paint();
    // The canvas holds the frame last painted; the window's buffer may not, once presented.
    SDL_Renderer* renderer = _window->Painter();
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    // The target is switched just for the reading and put back, as ShowCanvas checks it to decide
    // whether to copy the canvas.
    if (_canvas && _canvasHolds && target != _canvas)
        SDL_SetRenderTarget(renderer, _canvas);
    std::string error = _window->SaveScreenshot(path);
    if (SDL_GetRenderTarget(renderer) != target)
        SDL_SetRenderTarget(renderer, target);
    return error;
}

bool SdlRenderer::PollEvents(Input& input) {
    const bool open = _window->PollEvents(input);
    // Damage reported by the window makes the next EndFrame repaint everything and present, even
    // if the drawing is the same. The mark stays until then, so several polls between frames lose
    // nothing.
    if (_window->TakeDamage())
        _stale = true;
    return open;
}

void SdlRenderer::WaitForEvent(double seconds) {
    _window->WaitForEvent(seconds);
}

void SdlRenderer::Wake() {
    _window->Wake();
}

}  // namespace Engine
