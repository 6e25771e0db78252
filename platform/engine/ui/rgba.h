#pragma once
// A colour of the user interface: four channels from 0 to 1, multiplied together for tints and
// group opacity, and turned into the renderer's 8-bit colour when drawn.

#include <algorithm>
#include <cmath>

#include "platform/engine/renderer.h"

namespace Engine {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;

    Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color ToColor() const {
        auto c = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        return {c(r), c(g), c(b), c(a)};
    }
    static Rgba FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

}  // namespace Engine
