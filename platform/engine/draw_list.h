#pragma once
// One frame's drawing as a list of calls, recorded by SdlRenderer before any of it reaches SDL.
// Comparing a frame's list with the one last shown tells whether the picture changed at all, so
// that an unchanged frame costs neither the painting nor the present. Pictures are compared by
// their id: a Texture's pixels never change under the same id. Owned by SdlRenderer.

struct SDL_Texture;

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/renderer.h"

namespace Engine {

class DrawList {
  public:
    enum class Kind : std::uint8_t { Fill, RoundedRect, Ring, Image, Text, PushClip, PopClip };

    // The fields a kind does not use stay at their defaults. Rings keep their centre in rect.x
    // and rect.y, texts their position there.
    struct Call {
        Kind kind = Kind::Fill;
        Rect rect;
        Color color, second;               // the fill, the gradient's top and bottom, the tint
        float a = 0, b = 0, c = 0, d = 0;  // radius, softness; radius, thickness, fill, start; size
        bool flag = false;                 // the ring's direction, bold text
        TextAlign align = TextAlign::Left;
        DrawStyle style;
        SDL_Texture* uploaded = nullptr;  // the picture's upload, for painting; not compared
        std::uint64_t textureId = 0;
        std::string text;

        bool operator==(const Call& other) const;
    };

    void Clear() { _calls.clear(); }
    void Add(Call call) { _calls.push_back(std::move(call)); }
    const std::vector<Call>& Calls() const { return _calls; }
    bool operator==(const DrawList& other) const { return _calls == other._calls; }
    void Swap(DrawList& other) noexcept { _calls.swap(other._calls); }

  private:
    std::vector<Call> _calls;
};

}  // namespace Engine
