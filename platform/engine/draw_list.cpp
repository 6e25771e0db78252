/*
 * Equality of two recorded calls leaves out uploaded, so the same textureId under another upload
 * pointer still counts as unchanged.
 */
#include "platform/engine/draw_list.h"

#include <tuple>

namespace Engine {

bool DrawList::Call::operator==(const Call& other) const {
    return std::tie(kind, rect, color, second, a, b, c, d, flag, align, style, textureId, text) ==
           std::tie(other.kind, other.rect, other.color, other.second, other.a, other.b, other.c, other.d,
                    other.flag, other.align, other.style, other.textureId, other.text);
}

}  // namespace Engine
