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
    const float x0 = std::max(0.0f, std::floor(r.x)), y0 = std::max(0.0f, std::floor(r.y));
    const float x1 = std::min(width, std::ceil(r.x + r.w)), y1 = std::min(height, std::ceil(r.y + r.h));
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

bool DrawDamage::Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::optional<std::vector<Rect>> DrawDamage::Between(const DrawList& shown, const DrawList& next,
                                                     const Bounds& bounds, float windowWidth,
                                                     float windowHeight, const Whole& whole,
                                                     const std::vector<Rect>& also) {
    const auto& before = shown.Calls();
    const auto& after = next.Calls();
    std::vector<Rect> rects;
    auto add = [&](const DrawList::Call& call) {
        const Rect r = Snap(bounds(call), windowWidth, windowHeight);
        if (r.w > 0 && r.h > 0)
            rects.push_back(r);
    };
    if (before.size() == after.size()) {
        // Same length: most often the same calls with a few of them moved or recoloured.
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (before[i] == after[i])
                continue;
            if (IsClip(before[i]) || IsClip(after[i]))
                return std::nullopt;
            add(before[i]);
            add(after[i]);
        }
    } else {
        // Calls came or went: everything between the common start and the common end.
        std::size_t head = 0;
        while (head < before.size() && head < after.size() && before[head] == after[head])
            ++head;
        std::size_t tail = 0;
        while (tail < before.size() - head && tail < after.size() - head &&
               before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        for (const auto* list : {&before, &after})
            for (std::size_t i = head; i + tail < list->size(); ++i) {
                if (IsClip((*list)[i]))
                    return std::nullopt;
                add((*list)[i]);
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
        grown = false;
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t i = 0; i < rects.size() && !joined; ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    if (Overlap(rects[i], rects[j])) {
                        rects[i] = Union(rects[i], rects[j]);
                        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                        joined = true;
                        break;
                    }
        }
        if (!whole)
            break;
        for (const DrawList::Call& call : after) {
            if (!whole(call))
                continue;
            const Rect r = Snap(bounds(call), windowWidth, windowHeight);
            for (Rect& rect : rects)
                if (Overlap(rect, r) && !(Union(rect, r) == rect)) {
                    rect = Union(rect, r);
                    grown = true;
                }
        }
    }
    if (rects.size() > MAX_RECTS) {
        Rect all = rects.front();
        for (const Rect& r : rects)
            all = Union(all, r);
        rects = {all};
    }
    float area = 0;
    for (const Rect& r : rects)
        area += r.w * r.h;
    if (area > MAX_SHARE * windowWidth * windowHeight)
        return std::nullopt;
    return rects;
}

}  // namespace Engine
