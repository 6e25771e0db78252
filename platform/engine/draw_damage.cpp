/*
 * Compares the call lists of two frames and turns their differences into a few rectangles to
 * repaint. Between walks both lists in step and collects the bounds of unmatched calls plus the
 * caller's extra areas. It then merges overlaps until the set is stable, and falls back to nullopt
 * when a clip changed or the area is too large.
 */
#include "platform/engine/draw_damage.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

bool IsClip(const DrawList::Call& call) {
    return call.kind == DrawList::Kind::PushClip || call.kind == DrawList::Kind::PopClip;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Out to whole pixels and into the window; empty when it misses the window.
Rect Snap(const Rect& r, float width, float height) {
    // An x of 10.4 with a width of 5 ends at 15.4, so it becomes 10 to 16, 6 pixels wide.
    const float x0 = std::max(0.0f, std::floor(r.x)), y0 = std::max(0.0f, std::floor(r.y));
    const float x1 = std::min(width, std::ceil(r.x + r.w)), y1 = std::min(height, std::ceil(r.y + r.h));
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

bool DrawDamage::Overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that only share an edge stay separate.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::optional<std::vector<Rect>> DrawDamage::Between(const DrawList& shown, const DrawList& next,
                                                     const Measures& measures,
                                                     const std::vector<Rect>& also) {
    const auto& before = shown.Calls();
    const auto& after = next.Calls();
    std::vector<Rect> rects;
    const float windowWidth = measures.width, windowHeight = measures.height;
    auto addRect = [&](const Rect& area) {
        const Rect r = Snap(area, windowWidth, windowHeight);
        if (r.w > 0 && r.h > 0)
            rects.push_back(r);
    };
    auto add = [&](const DrawList::Call& call) { addRect(measures.bounds(call)); };
    // The calls of both frames are matched in order (the same call in both, everything between
    // them matched too); what matches nothing changed. Calls that came or went shift the rest,
    // so a mismatch looks a little way ahead in both lists for where they meet again.
    constexpr std::size_t LOOK_AHEAD = 48;
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (i < before.size() && j < after.size() && before[i] == after[j]) {
            ++i;
            ++j;
            continue;
        }
        // One more than LOOK_AHEAD stands for "not found".
        std::size_t skipBefore = LOOK_AHEAD + 1, skipAfter = LOOK_AHEAD + 1;
        // With A B C before and A C after, the mismatch is B against C; C turns up one step ahead
        // in the old list, so skipBefore is 1 and only B is damaged.
        for (std::size_t k = 1; k <= LOOK_AHEAD && j < after.size() && i + k < before.size(); ++k)
            if (before[i + k] == after[j]) {
                skipBefore = k;
                break;
            }
        for (std::size_t k = 1; k <= LOOK_AHEAD && i < before.size() && j + k < after.size(); ++k)
            if (before[i] == after[j + k]) {
                skipAfter = k;
                break;
            }
        std::size_t dropBefore = 1, dropAfter = 1;  // neither found: both changed
        if (skipBefore <= LOOK_AHEAD || skipAfter <= LOOK_AHEAD) {
            // The shorter skip wins and a tie drops from the old list. Only one side advances, so
            // the next pass starts on the matching pair.
            dropBefore = skipBefore <= skipAfter ? skipBefore : 0;
            dropAfter = skipBefore <= skipAfter ? 0 : skipAfter;
        } else if (i < before.size() && j < after.size() && measures.change) {
            if (const auto area = measures.change(before[i], after[j])) {
                addRect(*area);
                ++i;
                ++j;
                continue;
            }
        }
        // When one list has run out, its bounds check adds nothing and the other list's remaining
        // calls are damaged one by one.
        for (std::size_t k = 0; k < dropBefore && i < before.size(); ++k, ++i) {
            if (IsClip(before[i]))
                return std::nullopt;
            add(before[i]);
        }
        for (std::size_t k = 0; k < dropAfter && j < after.size(); ++k, ++j) {
            if (IsClip(after[j]))
                return std::nullopt;
            add(after[j]);
        }
    }
    for (const Rect& r : also) {
        const Rect snapped = Snap(r, windowWidth, windowHeight);
        if (snapped.w > 0 && snapped.h > 0)
            rects.push_back(snapped);
    }
    // Overlapping rectangles are joined, so that no pixel is painted twice; a rectangle that cuts
    // a call to be painted whole grows over it.
    for (bool grown = true; grown;) {
        // Growing over a whole call can create new overlaps, so the joining runs again until a
        // pass grows nothing.
        grown = false;
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t i = 0; i < rects.size() && !joined; ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    if (Overlap(rects[i], rects[j])) {
                        // The union may now reach rectangles already passed over, and the erase
                        // shifts the list, so the scan starts afresh.
                        rects[i] = Union(rects[i], rects[j]);
                        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                        joined = true;
                        break;
                    }
        }
        if (!measures.whole)
            break;
        for (const DrawList::Call& call : after) {
            if (!measures.whole(call))
                continue;
            const Rect r = Snap(measures.bounds(call), windowWidth, windowHeight);
            for (Rect& rect : rects)
                if (Overlap(rect, r) && !(Union(rect, r) == rect)) {
                    rect = Union(rect, r);
                    grown = true;
                }
        }
    }
    // The bounding box can cover far more than its parts, so this comes before the area is
    // measured.
    if (rects.size() > MAX_RECTS) {
        Rect all = rects.front();
        for (const Rect& r : rects)
            all = Union(all, r);
        rects = {all};
    }
    float area = 0;
    for (const Rect& r : rects)
        area += r.w * r.h;
    // In a 1000 by 800 window the limit is 400000 pixels; exactly that much is still painted in
    // parts.
    if (area > MAX_SHARE * windowWidth * windowHeight)
        return std::nullopt;
    return rects;
}

}  // namespace Engine
