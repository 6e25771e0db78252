#include "platform/engine/renderer.h"

namespace Engine {

Vec2 EstimateTextSize(const std::string& utf8, float size, bool bold) {
    int codePoints = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++codePoints;
    return {codePoints * size * (bold ? 0.63f : 0.57f), size * 1.17f};
}

}  // namespace Engine
