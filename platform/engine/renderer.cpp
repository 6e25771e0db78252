/*
 * Estimates a text line's size from its code points: ten at size 20, not bold, give 114 by 23.4.
 */
#include "platform/engine/renderer.h"

#include "platform/engine/utf8.h"

namespace Engine {

Vec2 EstimateTextSize(const std::string& utf8, float size, bool bold) {
    return {static_cast<float>(Utf8::CodePoints(utf8)) * size * (bold ? 0.63f : 0.57f), size * 1.17f};
}

}  // namespace Engine
