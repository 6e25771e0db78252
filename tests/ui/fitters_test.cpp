#include <gtest/gtest.h>

#include "ui/camera_re_sizer.h"
#include "ui/fit_in_canvas.h"

namespace {

TEST(Fitters, TheCameraKeepsTheMinimumAreaInView) {
    struct Case {
        float width, height, expected;
    };
    // Twice as tall as wide: 2 > 5/3, so 2 x 3; square: 1 x 5; wide: 0.5 x 5.
    for (const Case c : {Case{100, 200, 6}, Case{100, 100, 5}, Case{200, 100, 2.5f}}) {
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(CameraReSizer::OrthographicSize(c.width, c.height, 5, 3), c.expected);
    }
}

TEST(Fitters, AnElementCoversTheCanvasAlongTheTighterDirection) {
    // 100 x 50 in a 1000 x 2000 canvas on a tall screen: the canvas's width plus the offsets.
    Engine::Vec2 size = FitInCanvas::FittedSize({100, 50}, {1000, 2000}, {1080, 2160}, 10, 20);
    EXPECT_FLOAT_EQ(size.x, 1020);
    EXPECT_FLOAT_EQ(size.y, 510);
    // A tall element on a wide screen: the canvas's height plus the offsets, in proportion.
    size = FitInCanvas::FittedSize({50, 100}, {1280, 720}, {1280, 720}, 10, 20);
    EXPECT_FLOAT_EQ(size.y, 760);
    EXPECT_FLOAT_EQ(size.x, 380);
}

}  // namespace
