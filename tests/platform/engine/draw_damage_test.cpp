/*
 * Compares pairs of draw lists, the one on screen and the one to be drawn next, and checks which
 * areas DrawDamage::Between says must be painted again. Small helpers build the lists from plain
 * rectangles and run the comparison for a 1280 by 720 window, taking a call's own rect as its
 * bounds. An empty optional means that the whole frame has to be painted, while an optional
 * holding an empty vector means that nothing changed. The tests therefore check the optional
 * before they read the areas in it.
 */
#include "platform/engine/draw_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using Engine::DrawDamage;
using Engine::DrawList;
using Engine::Rect;

DrawList::Call Fill(Rect rect, std::uint8_t red = 0) {
    DrawList::Call call;
    call.rect = rect;
    call.color.r = red;
    return call;
}

DrawList::Call Clip(Rect rect) {
    DrawList::Call call = Fill(rect);
    call.kind = DrawList::Kind::PushClip;
    return call;
}

DrawList List(const std::vector<DrawList::Call>& calls) {
    DrawList list;
    for (const auto& call : calls)
        list.Add(call);
    return list;
}

// With the default arguments Between gets an empty function for whole and no extra rectangles, so
// it has to cope with both.
std::optional<std::vector<Rect>> Damage(const DrawList& shown, const DrawList& next,
                                        std::function<bool(const DrawList::Call&)> whole = {},
                                        const std::vector<Rect>& also = {}) {
    DrawDamage::Measures measures;
    measures.width = 1280;
    measures.height = 720;
    measures.bounds = [](const DrawList::Call& call) { return call.rect; };
    measures.whole = std::move(whole);
    return DrawDamage::Between(shown, next, measures, also);
}

// The ring spans x 600 to 640 and the clock x 20 to 50, so their areas never touch and stay
// separate in the results. The background covers both and fills the window.
const Rect BACKGROUND{0, 0, 1280, 720};
const Rect RING{600, 300, 40, 40};
const Rect CLOCK{20, 20, 30, 10};

TEST(DrawDamageTest, OnlyTheCallsThatChangedArePaintedAgain) {
    const DrawList shown = List({Fill(BACKGROUND), Fill(RING), Fill(CLOCK)});
    struct Case {
        const char* name;
        DrawList next;
        std::vector<Rect> expected;
    };
    // Areas are compared in order as well as by value. For the moved ring, 600 to 640 and 610 to
    // 650 join into 600 to 650, which is 50 wide. For the part pixels, the old ring and the new
    // one reach from 600 to 640.5, and rounding outwards gives 600 to 641. At the window's edge,
    // 1270 to 1310 is cut at 1280 and leaves a width of 10.
    const Case cases[] = {
        {"nothing changed", List({Fill(BACKGROUND), Fill(RING), Fill(CLOCK)}), {}},
        {"the ring recoloured", List({Fill(BACKGROUND), Fill(RING, 9), Fill(CLOCK)}), {RING}},
        {"the ring moved: where it was and where it is",
         List({Fill(BACKGROUND), Fill({610, 300, 40, 40}), Fill(CLOCK)}),
         {{600, 300, 50, 40}}},
        {"two changes far apart", List({Fill(BACKGROUND), Fill(RING, 9), Fill(CLOCK, 9)}), {RING, CLOCK}},
        {"a call added between",
         List({Fill(BACKGROUND), Fill(RING), Fill({100, 100, 8, 8}), Fill(CLOCK)}),
         {{100, 100, 8, 8}}},
        {"a call added and another changed further on: two small areas, not all between",
         List({Fill(BACKGROUND), Fill({900, 500, 8, 8}), Fill(RING), Fill(CLOCK, 9)}),
         {{900, 500, 8, 8}, CLOCK}},
        {"a call gone", List({Fill(BACKGROUND), Fill(CLOCK)}), {RING}},
        {"parts of pixels out to whole ones",
         List({Fill(BACKGROUND), Fill({600.5f, 300.2f, 40, 40}), Fill(CLOCK)}),
         {{600, 300, 41, 41}}},
        {"outside the window: cut to it",
         List({Fill(BACKGROUND), Fill({1270, 300, 40, 40}), Fill(CLOCK)}),
         {RING, {1270, 300, 10, 40}}},
    };
    for (const auto& c : cases) {
        const auto damage = Damage(shown, c.next);
        // Stops the test here if the optional is empty, because the next line dereferences it.
        ASSERT_TRUE(damage) << c.name;
        EXPECT_EQ(*damage, c.expected) << c.name;
    }
}

TEST(DrawDamageTest, AChangedClipOrAWideChangePaintsTheWholeFrame) {
    const DrawList shown = List({Fill(BACKGROUND), Clip(RING), Fill(RING), Fill(CLOCK)});
    EXPECT_FALSE(Damage(shown, List({Fill(BACKGROUND), Clip({0, 0, 10, 10}), Fill(RING), Fill(CLOCK)})))
        << "a clip moved: every call after it may show more or less";
    EXPECT_FALSE(Damage(shown, List({Fill(BACKGROUND), Fill(RING), Fill(CLOCK)}))) << "a clip gone";
    // The changed call is as large as the window, so there is nothing to gain from a partial
    // repaint.
    EXPECT_FALSE(Damage(shown, List({Fill(BACKGROUND, 1), Clip(RING), Fill(RING), Fill(CLOCK)})))
        << "the background changed";
}

TEST(DrawDamageTest, OverlappingAreasJoinAndManyBecomeOne) {
    // The squares span 100 to 150 and 140 to 190 on both axes, so the joined area runs from 100 to
    // 190, a side of 90.
    const DrawList shown = List({Fill(BACKGROUND), Fill({100, 100, 50, 50}), Fill({140, 140, 50, 50})});
    const auto joined =
        Damage(shown, List({Fill(BACKGROUND), Fill({100, 100, 50, 50}, 1), Fill({140, 140, 50, 50}, 1)}));
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, (std::vector<Rect>{{100, 100, 90, 90}}));

    std::vector<DrawList::Call> before{Fill(BACKGROUND)}, after{Fill(BACKGROUND)};
    // Twelve squares, 90 pixels apart, do not overlap, so it is their number that makes them one
    // area. The last starts at 1100 and ends at 1110, which is the expected width.
    for (int i = 0; i < 12; ++i) {
        before.push_back(Fill({i * 100.0f, 10, 10, 10}));
        after.push_back(Fill({i * 100.0f, 10, 10, 10}, 1));
    }
    const auto many = Damage(List(before), List(after));
    ASSERT_TRUE(many);
    EXPECT_EQ(*many, (std::vector<Rect>{{0, 10, 1110, 10}}));
}

TEST(DrawDamageTest, ACallToBePaintedWholeWidensTheAreaThatCutsIt) {
    // The ring's area, y 300 to 340, cuts the picture, y 320 to 420. The picture itself is
    // unchanged but must be painted whole, so the area grows to x 580 to 680 and y 300 to 420.
    const Rect scaled{580, 320, 100, 100};
    DrawList::Call picture = Fill(scaled);
    picture.kind = DrawList::Kind::Image;
    const DrawList shown = List({Fill(BACKGROUND), picture, Fill(RING)});
    const DrawList next = List({Fill(BACKGROUND), picture, Fill(RING, 9)});
    const auto damage =
        Damage(shown, next, [](const DrawList::Call& call) { return call.kind == DrawList::Kind::Image; });
    ASSERT_TRUE(damage);
    EXPECT_EQ(*damage, (std::vector<Rect>{{580, 300, 100, 120}}));

    // Without the predicate the same picture may be painted in part, so the ring's area keeps its
    // size and the requested rectangle follows it.
    const auto also = Damage(shown, next, {}, {CLOCK});
    ASSERT_TRUE(also);
    EXPECT_EQ(*also, (std::vector<Rect>{RING, CLOCK})) << "rectangles asked for besides";
}

}  // namespace
