/*
 * Turns rounded rectangles, rings and pictures into textured triangles in window pixels and paints
 * them through SDL. Each drawing method scales logical coordinates by the window's view, builds
 * its vertices and hands them to Submit; rings and pictures take their outline from FilledPolygon.
 * With a software renderer, Submit keeps shapes that return in a later frame as textures made by
 * PaintShape, and copies those instead. EndFrame has to run once per frame, because its counter
 * tells a repeat within one frame from a repeat in a later one and decides when idle textures are
 * freed.
 */
#include "platform/engine/sdl_geometry.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/sdl_texture_cache.h"
#include "platform/engine/sdl_window.h"

namespace Engine {

namespace {
constexpr float PI = 3.14159265358979f;

SDL_Color Blend(Color a, Color b, float t) {
    auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<Uint8>(std::lround(x + (static_cast<float>(y) - x) * t));
    };
    return SDL_Color{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// The filled part of the unit square, as a fan of points in picture coordinates (0..1).
std::vector<Vec2> FilledPolygon(const DrawStyle& style, bool& fanFromCentre) {
    const float amount = std::clamp(style.fillAmount, 0.0f, 1.0f);
    fanFromCentre = false;
    switch (style.fill) {
        case FillMethod::None:
            return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        case FillMethod::Horizontal: {
            // The filled part grows from its origin: an amount of 0.25 covers x from 0 to 0.25
            // from the left, or from 0.75 to 1 from the right.
            const float a = style.fillOrigin == 1 ? 1 - amount : 0, b = style.fillOrigin == 1 ? 1 : amount;
            return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
        }
        case FillMethod::Vertical: {
            // y runs downwards, so origin 0 (bottom) with an amount of 0.25 covers y from 0.75 to
            // 1.
            const float a = style.fillOrigin == 1 ? 0 : 1 - amount, b = style.fillOrigin == 1 ? amount : 1;
            return {{0, a}, {1, a}, {1, b}, {0, b}};
        }
        case FillMethod::Radial360: {
            fanFromCentre = true;
            static const float ORIGIN_DEGREES[4] = {90, 0, -90, 180};  // bottom, right, top, left (y down)
            const float start = ORIGIN_DEGREES[std::clamp(style.fillOrigin, 0, 3)];
            const float sweep = 360 * amount * (style.clockwise ? 1 : -1);
            // Angles are measured from the start in the direction of travel. Besides both ends of
            // the sweep, each corner of the square that it passes is needed, or the outline would
            // cut straight across that corner. A quarter clockwise from the top gives 0, 45 and 90
            // degrees, and so the points (0.5, 0), (1, 0) and (1, 0.5).
            std::vector<float> angles{0, std::abs(sweep)};
            for (float corner : {-135.0f, -45.0f, 45.0f, 135.0f}) {
                float d = (corner - start) * (style.clockwise ? 1 : -1);
                while (d < 0)
                    d += 360;
                while (d >= 360)
                    d -= 360;
                if (d < std::abs(sweep))
                    angles.push_back(d);
            }
            std::sort(angles.begin(), angles.end());
            std::vector<Vec2> points;
            for (float d : angles) {
                const float a = (start + d * (style.clockwise ? 1 : -1)) * PI / 180;
                const float dx = std::cos(a), dy = std::sin(a);
                // Stretches the direction until its longer component is 0.5, which puts the point
                // on the square's edge rather than on a circle.
                const float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
                points.push_back({0.5f + dx * t, 0.5f + dy * t});
            }
            return points;
        }
    }
    return {};
}
}  // namespace

void SdlGeometry::FillRoundedRect(const Rect& rect, float radius, Color top, Color bottom, float softness) {
    if (rect.w <= 0 || rect.h <= 0 || (top.a == 0 && bottom.a == 0))
        return;
    const auto& view = _window.View();
    // Nine slices of one cached coverage mask: the corners from its quarters, the edges and the
    // middle from its centre lines, coloured per vertex for the gradient.
    const float x0 = view.offsetX + rect.x * view.scale, y0 = view.offsetY + rect.y * view.scale;
    const float w = rect.w * view.scale, h = rect.h * view.scale;
    // The radius is limited to half the shorter side, so opposite corners cannot overlap: a radius
    // of 30 on a 100 by 40 pixel rectangle becomes 20.
    const int r = static_cast<int>(std::lround(std::clamp(radius * view.scale, 0.0f, std::min(w, h) / 2)));
    // Even with no softness the edge gets a half-width of one pixel, since 1 / 2 rounds up to 1;
    // that keeps it anti-aliased.
    const int half = static_cast<int>(std::lround(std::max(softness * view.scale, 1.0f) / 2));
    int extent = 0;
    SDL_Texture* mask = _textures.Mask(r, half, 0, extent);
    if (!mask)
        return;
    // The middle slices stretch the mask's centre pixel (a span of one texel, never of none:
    // the software renderer mishandles an empty one).
    const float size = 2.0f * extent + 1, inner = extent / size, outer = (extent + 1) / size;
    // Mask reports in extent how far it reaches from its centre. When that is more than r, the
    // outer lines lie outside the rectangle by the difference, which makes room for the blurred
    // edge.
    const float xs[4] = {x0 + r - extent, x0 + r, x0 + w - r, x0 + w - r + extent};
    const float ys[4] = {y0 + r - extent, y0 + r, y0 + h - r, y0 + h - r + extent};
    const float us[4] = {0, inner, outer, 1};
    SDL_Vertex vertices[16];
    for (int row = 0; row < 4; ++row) {
        // Rows outside the rectangle take the nearest end colour, hence the clamp.
        const SDL_Color c = Blend(top, bottom, std::clamp((ys[row] - y0) / h, 0.0f, 1.0f));
        for (int col = 0; col < 4; ++col)
            vertices[row * 4 + col] = SDL_Vertex{{xs[col], ys[row]}, c, {us[col], us[row]}};
    }
    int indices[54];
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Two triangles share the diagonal from a to d; the first slice uses vertices 0, 1, 5
            // and 0, 5, 4. Nine slices of six indices fill the 54 entries.
            const int a = row * 4 + col, b = a + 1, c = a + 4, d = a + 5;
            for (int v : {a, b, d, a, d, c})
                indices[n++] = v;
        }
    Submit(mask, vertices, 16, indices, n);
}

void SdlGeometry::DrawRing(Vec2 centre, float radius, float thickness, Color color, float fillAmount,
                           bool clockwise, float startDegrees) {
    fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillAmount <= 0 || color.a == 0 || radius <= 0)
        return;
    const auto& view = _window.View();
    const int r = std::max(1, static_cast<int>(std::lround(radius * view.scale)));
    // Thickness stays between one pixel and the radius, so a thin ring does not vanish and a thick
    // one becomes at most a disc.
    const int t = std::clamp(static_cast<int>(std::lround(thickness * view.scale)), 1, r);
    int extent = 0;
    SDL_Texture* mask = _textures.Mask(r, 0, t, extent);
    if (!mask)
        return;
    // The ring's square, cut by the radial fill and turned to its start.
    DrawStyle style;
    style.fill = FillMethod::Radial360;
    style.fillOrigin = 2;
    style.fillAmount = fillAmount;
    style.clockwise = clockwise;
    bool fan = false;
    const auto polygon = FilledPolygon(style, fan);
    const float cx = view.offsetX + centre.x * view.scale, cy = view.offsetY + centre.y * view.scale;
    const float side = 2.0f * extent + 1;
    const float a = startDegrees * PI / 180, cs = std::cos(a), sn = std::sin(a);
    const SDL_Color tint{color.r, color.g, color.b, color.a};
    auto vertex = [&](Vec2 uv) {
        // Only the position is turned by startDegrees; the mask coordinates stay as they are,
        // which works because a ring looks the same at every angle. What turns visibly is the cut
        // made by the fill.
        const float lx = (uv.x - 0.5f) * side, ly = (uv.y - 0.5f) * side;
        return SDL_Vertex{{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs},
                          tint,
                          {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)}};
    };
    std::vector<SDL_Vertex> triangles;
    // Each pair of neighbouring outline points forms a triangle with the centre. A full ring has
    // six points, the first and last coinciding, and so five triangles.
    const SDL_Vertex middle = vertex({0.5f, 0.5f});
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
        triangles.insert(triangles.end(), {middle, vertex(polygon[i]), vertex(polygon[i + 1])});
    Submit(mask, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0);
}

void SdlGeometry::DrawPicture(SDL_Texture* uploaded, const Rect& rect, const DrawStyle& style) {
    bool fan = false;
    auto polygon = FilledPolygon(style, fan);
    if (polygon.size() < 2)
        return;
    // Texture coordinates skip the clear border; a whole picture also covers it, for soft edges.
    float tw = 1, th = 1;
    if (uploaded) {
        // If the query fails, the size stays 3 by 3, which leaves one picture pixel inside the
        // border.
        int w = 3, h = 3;
        SDL_QueryTexture(uploaded, nullptr, nullptr, &w, &h);
        tw = static_cast<float>(std::max(w - 2, 1));
        th = static_cast<float>(std::max(h - 2, 1));
        if (style.fill == FillMethod::None)
            polygon = {
                {-1 / tw, -1 / th}, {1 + 1 / tw, -1 / th}, {1 + 1 / tw, 1 + 1 / th}, {-1 / tw, 1 + 1 / th}};
    }
    const auto& view = _window.View();
    // Rotation happens in logical units around the pivot, before scaling. With y pointing down, a
    // positive angle turns clockwise.
    const float px = rect.x + style.pivot.x * rect.w, py = rect.y + style.pivot.y * rect.h;
    const float angle = style.rotation * PI / 180, cs = std::cos(angle), sn = std::sin(angle);
    const SDL_Color tint{style.tint.r, style.tint.g, style.tint.b, style.tint.a};
    auto vertex = [&](Vec2 uv) {
        const float lx = rect.x + uv.x * rect.w - px, ly = rect.y + uv.y * rect.h - py;
        const float x = px + lx * cs - ly * sn, y = py + lx * sn + ly * cs;
        // Shifts picture coordinates past the one-pixel border: in a texture 34 wide, tw is 32, so
        // 0 maps to 1/34, while -1/32 maps to 0, the outer edge of the border.
        return SDL_Vertex{{view.offsetX + x * view.scale, view.offsetY + y * view.scale},
                          tint,
                          {std::clamp((uv.x * tw + 1) / (tw + 2), 0.0f, 1.0f),
                           std::clamp((uv.y * th + 1) / (th + 2), 0.0f, 1.0f)}};
    };
    std::vector<SDL_Vertex> triangles;
    // A radial fill must fan from the picture's centre. The other outlines are convex, so their
    // first corner serves, and the loop starts at 1 to skip the empty triangle it would form with
    // itself.
    const SDL_Vertex first = fan ? vertex({0.5f, 0.5f}) : vertex(polygon[0]);
    for (std::size_t i = fan ? 0 : 1; i + 1 < polygon.size(); ++i)
        triangles.insert(triangles.end(), {first, vertex(polygon[i]), vertex(polygon[i + 1])});
    Submit(uploaded, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0);
}

// The cached textures belong to the window's renderer, so this has to run while that renderer
// still exists.
SdlGeometry::~SdlGeometry() {
    ForgetShapes();
}

void SdlGeometry::Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                         int indexCount) {
    SDL_Renderer* renderer = _window.Painter();
    if (count <= 0)
        return;
    float minX = vertices[0].position.x, minY = vertices[0].position.y, maxX = minX, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, vertices[i].position.x);
        minY = std::min(minY, vertices[i].position.y);
        maxX = std::max(maxX, vertices[i].position.x);
        maxY = std::max(maxY, vertices[i].position.y);
    }
    // A margin of two pixels: SDL's rasteriser may cover a pixel past a shape's last vertex.
    const float left = std::floor(minX) - 2, top = std::floor(minY) - 2;
    // With x from 10.3 to 20.6, left is 8 and w is 21 - 8 + 2 = 15, so the box covers pixels 8 to
    // 22.
    const int w = static_cast<int>(std::ceil(maxX) - left) + 2,
              h = static_cast<int>(std::ceil(maxY) - top) + 2;
    // Shapes over 4096 pixels on a side are not cached and are painted directly each time.
    if (!CachesShapes() || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
        SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
        return;
    }
    // The shape moved to whole pixels is its own key: the same vertices paint the same pixels.
    std::vector<SDL_Vertex> moved(vertices, vertices + count);
    // Only whole pixels are taken off, so the fraction stays in the key: the same shape half a
    // pixel further on is a different entry, because its edges cover pixels differently.
    for (auto& v : moved) {
        v.position.x -= left;
        v.position.y -= top;
    }
    // The key holds the raw bytes of the texture's address, the vertices with their colours, and
    // the indices, so a change of tint or gradient also makes a new entry.
    std::string key(reinterpret_cast<const char*>(&texture), sizeof texture);
    key.append(reinterpret_cast<const char*>(moved.data()), moved.size() * sizeof(SDL_Vertex));
    if (indices)
        key.append(reinterpret_cast<const char*>(indices),
                   static_cast<std::size_t>(indexCount) * sizeof(int));
    auto found = _shapes.find(key);
    if (found == _shapes.end()) {
        // Seen once: it may be moving. Painted straight, and kept only if it comes again.
        _shapes.emplace(std::move(key), Shape{nullptr, _frame});
        _straight.push_back(Rect{left, top, static_cast<float>(w), static_cast<float>(h)});
        SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
        return;
    }
    Shape& shape = found->second;
    if (!shape.texture && shape.lastUsed == _frame) {
        // Seen in this frame only (alike buttons): kept once it comes in a later frame, so that
        // the first frame of a screen does not wait for every shape's texture.
        _straight.push_back(Rect{left, top, static_cast<float>(w), static_cast<float>(h)});
        SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
        return;
    }
    // Reached when the shape already has a texture or was last seen in an earlier frame. A shape
    // first drawn in frame 1 is thus painted directly there, gets its texture in frame 2 and is
    // just copied in frame 3.
    shape.lastUsed = _frame;
    if (!shape.texture)
        shape.texture = PaintShape(texture, moved, indices, indexCount, w, h);
    // A failed PaintShape leaves the entry without a texture, so this draw is direct and a later
    // frame tries again.
    if (!shape.texture) {
        SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
        return;
    }
    const SDL_Rect target{static_cast<int>(left), static_cast<int>(top), w, h};
    SDL_RenderCopy(renderer, shape.texture, nullptr, &target);
}

// Paints the shape alone on a temporary target, reads the pixels back and returns them as a
// texture the caller owns, or null on failure. The vertices must already be moved so that the
// shape lies within w by h.
SDL_Texture* SdlGeometry::PaintShape(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                                     const int* indices, int indexCount, int w, int h) {
    SDL_Renderer* renderer = _window.Painter();
    SDL_Texture* canvas =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!canvas)
        return nullptr;
    SDL_Texture* screen = SDL_GetRenderTarget(renderer);
    // Switching targets forgets a texture target's clip; the frame's painting relies on it.
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool painted = SDL_SetRenderTarget(renderer, canvas) == 0;
    if (painted) {
        // Blended onto clear pixels exactly as onto the frame, which leaves the colours multiplied
        // by their coverage; they are divided back below, so that the copy blends like the shape.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices,
                           indexCount);
        // Reads from the current target, so this has to come before the frame's target is
        // restored.
        painted =
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    }
    // Runs whether or not painting worked; otherwise the rest of the frame would land on the
    // canvas, which is destroyed next.
    SDL_SetRenderTarget(renderer, screen);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_DestroyTexture(canvas);
    if (!painted)
        return nullptr;
    for (auto& p : pixels) {
        const std::uint32_t a = p >> 24;
        // Clear pixels would divide by zero, and opaque ones are already right.
        if (a == 0 || a == 255)
            continue;
        // Undoes the multiplication with rounding: 200 at alpha 128 is stored as 100 and comes
        // back as 199. The limit of 255 matters because rounding can leave a channel above its
        // alpha, and the excess would spill into the neighbouring channel.
        auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (channel((p >> 16) & 0xff) << 16) | (channel((p >> 8) & 0xff) << 8) |
            channel(p & 0xff);
    }
    SDL_Texture* shape =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!shape)
        return nullptr;
    SDL_UpdateTexture(shape, nullptr, pixels.data(), w * 4);
    // Blending lets the clear margin around the shape leave the frame beneath untouched.
    SDL_SetTextureBlendMode(shape, SDL_BLENDMODE_BLEND);
    return shape;
}

bool SdlGeometry::CachesShapes() {
    // A GPU (or llvmpipe's threads) fills triangles as fast as it copies, and reading a shape
    // back would stall it.
    if (_cachesShapes < 0) {
        // The renderer is asked once and the answer kept as 0 or 1, a negative value meaning not
        // asked yet. A failed query counts as no caching.
        SDL_RendererInfo info{};
        _cachesShapes =
            SDL_GetRendererInfo(_window.Painter(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    return _cachesShapes > 0;
}

void SdlGeometry::EndFrame(bool texturesDropped) {
    ++_frame;
    // A dropped texture's address may come back for another picture: the keys would lie.
    if (texturesDropped) {
        ForgetShapes();
        return;
    }
    // Idle entries are looked for only every 60 frames. A shape last used in frame 50 is 70 frames
    // old at 120 and stays, then 130 frames old at 180 and goes.
    if (_frame % 60 != 0)
        return;
    for (auto it = _shapes.begin(); it != _shapes.end();) {
        if (_frame - it->second.lastUsed > 120) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            // erase returns the next entry, so the iterator must not be advanced as well.
            it = _shapes.erase(it);
        } else {
            ++it;
        }
    }
}

// The map holds plain pointers, so each texture is destroyed before its entry is cleared. Shapes
// still in use start again as first seen.
void SdlGeometry::ForgetShapes() {
    for (auto& [key, shape] : _shapes)
        if (shape.texture)
            SDL_DestroyTexture(shape.texture);
    _shapes.clear();
}

}  // namespace Engine
