#pragma once
// The parts of the window that change from the frame on screen to the next, found by comparing
// their draw lists call by call: a repaint of only those rectangles (every call that reaches
// them painted again, in order, clipped to them) gives the same picture as painting it all. A
// slow animation (a timer ring draining, a blinking line) then costs a small area instead of the
// whole frame. Used by SdlRenderer between recording a frame and painting it.

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/engine/renderer.h"

namespace Engine {

class DrawDamage {
  public:
    // What the comparison needs to know of the window and its calls.
    struct Measures {
        float width = 0, height = 0;  // of the window, in pixels
        // Where a call may touch pixels, in window pixels; generous is safe, too small is not.
        std::function<Rect(const DrawList::Call&)> bounds;
        // Whether a call must be painted whole or not at all: a scaled copy cut by a clip samples
        // its picture at other points than the same copy painted whole.
        std::function<bool(const DrawList::Call&)> whole;
        // Where a call changed into another touches pixels, when that is less than where either
        // does (a ring whose end moved), or nothing.
        std::function<std::optional<Rect>(const DrawList::Call&, const DrawList::Call&)> change;
    };

    // At most this many separate rectangles; more are joined into one.
    static constexpr std::size_t MAX_RECTS = 8;
    // Past this share of the window, painting it all is as cheap and simpler.
    static constexpr float MAX_SHARE = 0.5f;

    // The rectangles to repaint (whole pixels, inside the window, none overlapping), empty when
    // the two frames are the same; nothing when the whole frame must be painted, as when a clip
    // changed (it moves what every call after it shows). The rectangles in also are repainted
    // too.
    static std::optional<std::vector<Rect>> Between(const DrawList& shown, const DrawList& next,
                                                    const Measures& measures,
                                                    const std::vector<Rect>& also = {});

    static bool Overlap(const Rect& a, const Rect& b);
};

}  // namespace Engine
