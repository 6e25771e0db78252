/*
 * Tells a cache hit from a repaint by comparing the addresses of the returned references, and
 * checks Count after the requests. ArtCache holds pictures of several sizes side by side, while
 * ScaledArtCache is told a scale through Use before the requests and drops the pictures of the
 * scale before it.
 */
#include "table_view/art/art_cache.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "table_view/art/avatar_painter.h"
#include "table_view/art/card_painter.h"
#include "table_view/art/chip_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/scaled_art_cache.h"

namespace Tavrin::Art {
namespace {

// Five entries result: the face at two sizes, the back, and stacks of two and three chips. The
// repeated face request adds none.
TEST(ArtCacheTest, PaintsEachPictureOncePerSize) {
    ArtCache cache;
    const Image& a = cache.CardFace(14, 3, 80, 112);
    const Image& b = cache.CardFace(14, 3, 80, 112);
    EXPECT_EQ(&a, &b);
    const Image& c = cache.CardFace(14, 3, 160, 224);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(c.width, 160);
    EXPECT_NE(&cache.CardBack(80, 112), &a);
    EXPECT_NE(&cache.ChipStack(1, 2, 36), &cache.ChipStack(1, 3, 36));
    EXPECT_EQ(cache.Count(), 5u);
}

TEST(ArtCacheTest, PaintAllPaintsTheFullSetOnceAtEachScale) {
    ArtCache cache;
    // Faces, back and shadow; avatars; chips with their stacks; felt and banker marker.
    const int full = 52 + 2 + AvatarPainter::COUNT + ChipPainter::KIND_COUNT * (1 + ArtCache::STACK_SET) + 2;
    EXPECT_EQ(cache.PaintAll(1.0f), full);
    EXPECT_EQ(cache.PaintAll(1.0f), 0);
    EXPECT_EQ(cache.Count(), static_cast<std::size_t>(full));
    // Already painted pictures are served from the cache, at the same address.
    const Image& face = cache.CardFace(10, 1, CardPainter::WIDTH, CardPainter::HEIGHT);
    EXPECT_EQ(cache.PaintAll(1.0f), 0);
    EXPECT_EQ(&face, &cache.CardFace(10, 1, CardPainter::WIDTH, CardPainter::HEIGHT));
    EXPECT_EQ(cache.PaintAll(0.5f), full);
    // A lower bound: 1280 by 720 at four bytes a pixel is 3,686,400 bytes.
    EXPECT_GT(cache.ByteSize(), 1280u * 720u * 4u);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.ByteSize(), 0u);
}

TEST(ArtCacheTest, BadRequestsLeaveTheCacheAsItWas) {
    ArtCache cache;
    cache.Avatar(0, 40);
    EXPECT_THROW(cache.CardFace(1, 0, 80, 112), std::invalid_argument);
    EXPECT_THROW(cache.Avatar(AvatarPainter::COUNT, 40), std::invalid_argument);
    EXPECT_THROW(cache.Felt(0, 720), std::invalid_argument);
    EXPECT_THROW(cache.PaintAll(0.0f), std::invalid_argument);
    EXPECT_THROW(cache.PaintAll(-1.0f), std::invalid_argument);
    // The one entry is the avatar requested first; a refused request must not leave an entry
    // behind.
    EXPECT_EQ(cache.Count(), 1u);
}

// A window dragged to a new size asks for the pictures at a new scale every step.
TEST(ArtCacheTest, TheScaledCacheKeepsTheLastScaleOnly) {
    ScaledArtCache cache;
    for (int step = 0; step < 40; ++step) {
        // Steps 0 to 19 go from 1.00 to 1.95 and step 20 returns to 1.00, so the scale changes on
        // each step and just the new face and avatar may remain.
        const float scale = 1.0f + 0.05f * static_cast<float>(step % 20);
        cache.Use(scale);
        const int w = static_cast<int>(CardPainter::WIDTH * scale),
                  h = static_cast<int>(CardPainter::HEIGHT * scale);
        cache.CardFace(14, 3, w, h);
        cache.Avatar(0, w);
        EXPECT_EQ(cache.Count(), 2u) << "step " << step;
    }
    // The same scale again paints nothing new.
    cache.Use(1.0f);
    const Image& again = cache.CardFace(14, 3, CardPainter::WIDTH, CardPainter::HEIGHT);
    cache.Use(1.0f);
    EXPECT_EQ(&again, &cache.CardFace(14, 3, CardPainter::WIDTH, CardPainter::HEIGHT));
    // The move from 1.95 to 1.0 dropped the loop's pictures, and the repeated Use kept the face.
    EXPECT_EQ(cache.Count(), 1u);
}

}  // namespace
}  // namespace Tavrin::Art
