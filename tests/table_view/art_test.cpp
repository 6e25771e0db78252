/*
 * Paints cards, avatars, chips, felt and the banker marker straight through their painters and
 * judges the results by their pixels. The painter tests count or sample pixels through small
 * colour predicates, so they check size, opacity, rough colour and distinctness rather than an
 * exact image. The file tests then write the pictures as PNG and load them again with cairo, and
 * compose one large sheet from them. That sheet lays a sample round out with the same TableLayout
 * positions that the felt test samples. Shared caches are released once, after the last test.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "table_view/art/avatar_painter.h"
#include "table_view/art/card_codes.h"
#include "table_view/art/card_painter.h"
#include "table_view/art/chip_painter.h"
#include "table_view/art/felt_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/marker_painter.h"
#include "table_view/art/shared_caches.h"
#include "table_view/art/table_layout.h"

namespace Tavrin::Art {
namespace {

// Frees cairo's and fontconfig's caches after the last test, as the client does at exit.
class ReleaseCachesAtEnd : public ::testing::Environment {
  public:
    void TearDown() override { ReleaseSharedCaches(); }
};
// The initialiser runs before main starts the tests, which is when an environment has to be
// registered. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const RELEASE_CACHES = ::testing::AddGlobalTestEnvironment(new ReleaseCachesAtEnd);

// Plain ints rather than bytes, so that sums and offsets such as centre.r + 30 cannot wrap at 255.
struct Argb {
    int a, r, g, b;
};

// Alpha sits in the top byte: 0xff204060 gives a 255, r 32, g 64, b 96. Blit hands the same pixels
// to cairo as ARGB32, which is premultiplied, so the colours of a translucent pixel read darker
// than they look.
Argb Channels(std::uint32_t p) {
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

// The predicate is a plain function pointer, so a lambda passed here must not capture anything.
std::size_t CountPixels(const Image& image, bool (*test)(Argb)) {
    std::size_t n = 0;
    for (std::uint32_t p : image.pixels) {
        n += test(Channels(p)) ? 1 : 0;
    }
    return n;
}

bool Opaque(Argb c) {
    return c.a == 255;
}
// The alpha limit leaves out faint edge pixels. For example (255, 200, 30, 40) counts as red,
// while (255, 200, 90, 40) fails on green.
bool Red(Argb c) {
    return c.a > 200 && c.r > 150 && c.g < 70 && c.b < 80;
}
// Without the alpha test a fully transparent pixel, which is all zeros, would count as dark.
bool Dark(Argb c) {
    return c.a > 200 && c.r < 60 && c.g < 60 && c.b < 60;
}

// A picture that shows something: mostly painted, with more than a handful of colours.
void ExpectPainted(const Image& image, int width, int height, const std::string& what) {
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next
    // statement. The sizes come first because the later checks mean little on a picture of the
    // wrong shape.
    ASSERT_EQ(image.width, width) << what;
    ASSERT_EQ(image.height, height) << what;
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(width) * height) << what;
    std::set<std::uint32_t> colours(image.pixels.begin(), image.pixels.end());
    EXPECT_GT(colours.size(), 20u) << what;
    // At 40 by 56 there are 2240 pixels, so at least 747 of them must be fully opaque.
    EXPECT_GT(CountPixels(image, Opaque), image.pixels.size() / 3) << what;
}

std::string CardName(int rank, int suit) {
    return std::to_string(rank) + "/" + std::to_string(suit);
}

TEST(CardPainterTest, EveryFaceIsPaintedAtTheRequestedSizeAndDiffers) {
    const int sizes[][2] = {{40, 56}, {CardPainter::WIDTH, CardPainter::HEIGHT}, {240, 336}};
    for (const auto& size : sizes) {
        // A fresh set for each size, with the back included, so a face that matched the back would
        // be caught too.
        std::set<std::vector<std::uint32_t>> seen;
        Image back = CardPainter::PaintBack(size[0], size[1]);
        ExpectPainted(back, size[0], size[1], "back");
        seen.insert(back.pixels);
        for (int suit = SUIT_CLUBS; suit <= SUIT_SPADES; ++suit) {
            for (int rank = RANK_TWO; rank <= RANK_ACE; ++rank) {
                Image face = CardPainter::PaintFace(rank, suit, size[0], size[1]);
                std::string name = CardName(rank, suit) + " at " + std::to_string(size[0]);
                ExpectPainted(face, size[0], size[1], name);
                // The set compares whole pixel arrays, and insert reports false in second when an
                // equal picture is already there.
                EXPECT_TRUE(seen.insert(face.pixels).second) << name << " looks like another picture";
                // Rounded corners: the very corner pixel stays transparent.
                EXPECT_LT(Channels(face.At(0, 0)).a, 16) << name;
            }
        }
        // Four suits of thirteen ranks make 52 faces, and the back is the 53rd.
        EXPECT_EQ(seen.size(), 53u);
    }
}

TEST(CardPainterTest, RedSuitsAreRedAndBlackSuitsAreBlack) {
    for (int suit = SUIT_CLUBS; suit <= SUIT_SPADES; ++suit) {
        for (int rank = RANK_TWO; rank <= RANK_ACE; ++rank) {
            Image face = CardPainter::PaintFace(rank, suit, CardPainter::WIDTH, CardPainter::HEIGHT);
            std::size_t red = CountPixels(face, Red), dark = CountPixels(face, Dark);
            std::string name = CardName(rank, suit);
            // Red suits need a minimum of red and nothing more, since dark pixels are not limited
            // there. Black suits need a minimum of dark pixels and, outside the courts, no red.
            if (IsRedSuit(suit)) {
                EXPECT_GT(red, 60u) << name;
            } else {
                // The ace has to be named separately below because its rank lies above the jack's.
                EXPECT_GT(dark, 60u) << name;
                // Courts carry a coloured robe, but number cards and aces have no red at all.
                if (rank < RANK_JACK || rank == RANK_ACE) {
                    EXPECT_EQ(red, 0u) << name;
                }
            }
        }
    }
}

TEST(CardPainterTest, ShadowSurroundsTheCardAndFadesOut) {
    Image shadow = CardPainter::PaintShadow(CardPainter::WIDTH, CardPainter::HEIGHT);
    // The shadow picture is larger than the card by this margin on each side, so the card's own
    // top left corner falls at (m, m) inside it.
    const int m = CardPainter::ShadowMargin(CardPainter::WIDTH);
    ASSERT_EQ(shadow.width, CardPainter::WIDTH + 2 * m);
    ASSERT_EQ(shadow.height, CardPainter::HEIGHT + 2 * m);
    int centre = Channels(shadow.At(shadow.width / 2, shadow.height / 2)).a;
    // Halfway into the left margin at mid height: outside the card, yet still within the shadow.
    int nearEdge = Channels(shadow.At(m / 2, shadow.height / 2)).a;
    EXPECT_GT(centre, nearEdge);
    EXPECT_GT(nearEdge, 0);
    // The corner is farthest from the card, so the shadow must have all but vanished there.
    EXPECT_LT(Channels(shadow.At(0, 0)).a, 8);
    EXPECT_LT(centre, 255) << "a shadow is translucent";
}

TEST(CardPainterTest, RefusesUnknownCardsAndSizes) {
    struct Case {
        int rank, suit, width, height;
    };
    // Each case breaks one argument: ranks 1, 15 and 0 lie outside 2 to 14, suits -1 and 4 outside
    // 0 to 3, and the last four have a side that is zero, negative or one above the limit.
    const Case cases[] = {
        {1, 0, 80, 112}, {15, 0, 80, 112}, {0, 1, 80, 112}, {2, -1, 80, 112},
        {2, 4, 80, 112}, {2, 0, 0, 112},   {2, 0, 80, -3},  {2, 0, 80, Image::MAX_SIDE + 1}};
    for (const Case& c : cases) {
        EXPECT_THROW(CardPainter::PaintFace(c.rank, c.suit, c.width, c.height), std::invalid_argument)
            << c.rank << " " << c.suit << " " << c.width << "x" << c.height;
    }
    EXPECT_THROW(CardPainter::PaintBack(0, 0), std::invalid_argument);
}

TEST(AvatarPainterTest, AvatarsAreRoundDistinctAndSized) {
    // One set serves all sizes, because pictures with different pixel counts cannot be equal; a
    // clash means two avatars of one size look alike.
    std::set<std::vector<std::uint32_t>> seen;
    for (int size : {48, AvatarPainter::SIZE, 200}) {
        for (int i = 0; i < AvatarPainter::COUNT; ++i) {
            Image avatar = AvatarPainter::Paint(i, size);
            std::string name = "avatar " + std::to_string(i) + " at " + std::to_string(size);
            ExpectPainted(avatar, size, size, name);
            // Opposite corners must be wholly transparent and the centre opaque, which is what a
            // disc filling the square gives.
            EXPECT_EQ(Channels(avatar.At(0, 0)).a, 0) << name;
            EXPECT_EQ(Channels(avatar.At(size - 1, size - 1)).a, 0) << name;
            EXPECT_EQ(Channels(avatar.At(size / 2, size / 2)).a, 255) << name;
            EXPECT_TRUE(seen.insert(avatar.pixels).second) << name;
        }
    }
    EXPECT_GE(AvatarPainter::COUNT, 8);
    EXPECT_THROW(AvatarPainter::Paint(-1, 80), std::invalid_argument);
    EXPECT_THROW(AvatarPainter::Paint(AvatarPainter::COUNT, 80), std::invalid_argument);
}

TEST(ChipPainterTest, ChipsAndStacks) {
    std::set<std::vector<std::uint32_t>> seen;
    for (int kind = 0; kind < ChipPainter::KIND_COUNT; ++kind) {
        Image chip = ChipPainter::PaintChip(kind, ChipPainter::SIZE);
        ExpectPainted(chip, ChipPainter::SIZE, ChipPainter::SIZE, "chip " + std::to_string(kind));
        EXPECT_TRUE(seen.insert(chip.pixels).second) << kind;
        // Starts again for each kind, so that the stack heights are compared within one kind. The
        // strict growth below also needs MAX_STACK to be above 5.
        int lastHeight = 0;
        for (int count : {1, 2, 5, ChipPainter::MAX_STACK}) {
            Image stack = ChipPainter::PaintStack(kind, count, 2 * ChipPainter::SIZE);
            std::string name = "stack " + std::to_string(kind) + "x" + std::to_string(count);
            EXPECT_EQ(stack.width, 2 * ChipPainter::SIZE) << name;
            // Layout code relies on StackHeight to place a stack before or without painting it, so
            // the two must agree.
            EXPECT_EQ(stack.height, ChipPainter::StackHeight(count, 2 * ChipPainter::SIZE)) << name;
            EXPECT_GT(stack.height, lastHeight) << name;
            lastHeight = stack.height;
            // The bottom chip reaches the picture's foot: the centre of the last rows is painted.
            EXPECT_GT(Channels(stack.At(stack.width / 2, stack.height - 4)).a, 200) << name;
            EXPECT_GT(CountPixels(stack, Opaque), stack.pixels.size() / 3) << name;
        }
    }
    // Kinds run from 0 to KIND_COUNT - 1 and stack counts from 1 to MAX_STACK; the calls here step
    // just past those ends.
    EXPECT_THROW(ChipPainter::PaintChip(ChipPainter::KIND_COUNT, 36), std::invalid_argument);
    EXPECT_THROW(ChipPainter::PaintStack(0, 0, 36), std::invalid_argument);
    EXPECT_THROW(ChipPainter::PaintStack(0, ChipPainter::MAX_STACK + 1, 36), std::invalid_argument);
}

TEST(ChipPainterTest, KindForAmountPicksTheLargestDenominationNotAbove) {
    // The pairs at 499 and 500 pin the step from kind 0 to kind 1. Amounts below the smallest
    // denomination, zero and negatives included, fall back to kind 0.
    const std::pair<std::int64_t, int> cases[] = {{-5, 0},  {0, 0},    {100, 0},   {499, 0},
                                                  {500, 1}, {1000, 2}, {99999, 4}, {5000000, 5}};
    for (const auto& [amount, kind] : cases) {
        EXPECT_EQ(ChipPainter::KindForAmount(amount), kind) << amount;
    }
    // Denominations must rise strictly with the kind, or the largest one not above an amount would
    // have no single answer.
    for (int kind = 1; kind < ChipPainter::KIND_COUNT; ++kind) {
        EXPECT_GT(ChipPainter::Denomination(kind), ChipPainter::Denomination(kind - 1));
    }
}

TEST(FeltPainterTest, FeltFillsTheCanvasAndShowsTheSeatPlaces) {
    for (float scale : {0.5f, 1.0f}) {
        // Layout positions are given at full scale and multiplied down. The centre sample at (640,
        // 330) becomes (320, 165) at half scale.
        int w = static_cast<int>(TableLayout::WIDTH * scale),
            h = static_cast<int>(TableLayout::HEIGHT * scale);
        Image felt = FeltPainter::Paint(w, h);
        ExpectPainted(felt, w, h, "felt");
        EXPECT_EQ(CountPixels(felt, Opaque), felt.pixels.size()) << "the background is opaque everywhere";
        // The cloth is green at the centre of the table.
        Argb centre = Channels(felt.At(static_cast<int>(640 * scale), static_cast<int>(330 * scale)));
        // Green has to lead by more than 30: with red at 60, a green of 90 fails and 91 passes.
        EXPECT_GT(centre.g, centre.r + 30);
        EXPECT_GT(centre.g, centre.b + 30);
        // Every seat plate is printed: its centre is dark, unlike the felt or the rail.
        for (int i = 0; i < TableLayout::SEAT_COUNT; ++i) {
            Point a = TableLayout::Seat(i).avatar;
            Argb plate = Channels(felt.At(static_cast<int>(a.x * scale), static_cast<int>(a.y * scale)));
            // The three channels together stay under 150, an average below 50 each.
            EXPECT_LT(plate.r + plate.g + plate.b, 150) << "seat " << i;
        }
    }
}

TEST(MarkerPainterTest, BankerMarkerIsRoundAndPainted) {
    for (int size : {MarkerPainter::SIZE, 3 * MarkerPainter::SIZE}) {
        Image marker = MarkerPainter::PaintBanker(size);
        ExpectPainted(marker, size, size, "banker marker");
        EXPECT_EQ(Channels(marker.At(0, 0)).a, 0);
        // More than one pixel in twenty must be red.
        EXPECT_GT(CountPixels(marker, Red), marker.pixels.size() / 20);
    }
}

TEST(ImageTest, WritesPngAndReportsWhatFails) {
    Image empty;
    // WritePng returns an error text, or an empty string when it succeeded. An Image without
    // pixels must yield an error.
    EXPECT_FALSE(empty.WritePng("/tmp/never.png").empty());
    Image card = CardPainter::PaintBack(20, 28);
    // Here the picture is valid and the folder is missing, so the error comes from the path.
    EXPECT_FALSE(card.WritePng("/nonexistent-dir/x/back.png").empty());
}

// Writes every picture of the set as PNG into a fresh temporary folder and reads each back.
TEST(ArtFilesTest, EveryPictureRoundTripsThroughPng) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("tavrin-art-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::pair<std::string, Image>> all;
    for (int suit = SUIT_CLUBS; suit <= SUIT_SPADES; ++suit) {
        for (int rank = RANK_TWO; rank <= RANK_ACE; ++rank) {
            // The names become file names, so they must stay unique or one picture would overwrite
            // another. The ace of the last suit, for instance, is card_3_14.
            all.emplace_back("card_" + std::to_string(suit) + "_" + std::to_string(rank),
                             CardPainter::PaintFace(rank, suit, 160, 224));
        }
    }
    all.emplace_back("back", CardPainter::PaintBack(160, 224));
    for (int i = 0; i < AvatarPainter::COUNT; ++i) {
        all.emplace_back("avatar_" + std::to_string(i), AvatarPainter::Paint(i, 160));
    }
    for (int kind = 0; kind < ChipPainter::KIND_COUNT; ++kind) {
        all.emplace_back("chip_" + std::to_string(kind), ChipPainter::PaintChip(kind, 72));
        all.emplace_back("stack_" + std::to_string(kind), ChipPainter::PaintStack(kind, 5, 72));
    }
    all.emplace_back("felt", FeltPainter::Paint(TableLayout::WIDTH, TableLayout::HEIGHT));
    all.emplace_back("banker", MarkerPainter::PaintBanker(88));
    for (const auto& [name, image] : all) {
        std::string path = (dir / (name + ".png")).string();
        ASSERT_EQ(image.WritePng(path), "") << path;
        cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
        // On a failed load cairo returns a surface in an error state instead of null, so the
        // status has to be read before the size.
        ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS) << path;
        EXPECT_EQ(cairo_image_surface_get_width(back), image.width) << path;
        EXPECT_EQ(cairo_image_surface_get_height(back), image.height) << path;
        cairo_surface_destroy(back);
    }
    std::filesystem::remove_all(dir);
}

// Draws the image with its top left corner at (x, y) in the current coordinates of cr. The surface
// wraps the image's own pixels without a copy, and the painting is done before the return, so a
// temporary image may be passed. The context still refers to that surface as its source
// afterwards, so a caller must set a new source before painting again.
void Blit(cairo_t* cr, const Image& image, double x, double y) {
    // Cairo asks for a writable pointer, but the surface serves as a source here and is not drawn
    // on. The stride of width * 4 requires rows packed without padding.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
    cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width,
                                                             image.height, image.width * 4);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

// The contact sheet: every picture, and the table set up as a round in progress.
TEST(ArtFilesTest, WritesTheContactSheet) {
    const int cw = CardPainter::WIDTH, ch = CardPainter::HEIGHT, pad = 10;
    // Fourteen columns hold the thirteen ranks and the back. The table starts below four suit
    // rows, a band of 100 for the avatars and one of 140 for the chips.
    const int sheetW = 14 * (cw + pad) + pad, tableTop = 4 * (ch + pad) + pad + 100 + 140;
    const int sheetH = tableTop + TableLayout::HEIGHT + pad;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetW, sheetH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
    cairo_paint(cr);
    for (int suit = SUIT_CLUBS; suit <= SUIT_SPADES; ++suit) {
        for (int rank = RANK_TWO; rank <= RANK_ACE; ++rank) {
            // Rank 2 lands in column 0 and the ace, rank 14, in column 12, which leaves column 13
            // for the back.
            Blit(cr, CardPainter::PaintFace(rank, suit, cw, ch), pad + (rank - 2) * (cw + pad),
                 pad + suit * (ch + pad));
        }
        Blit(cr, CardPainter::PaintBack(cw, ch), pad + 13 * (cw + pad), pad + suit * (ch + pad));
    }
    int row = 4 * (ch + pad) + pad;
    for (int i = 0; i < AvatarPainter::COUNT; ++i) {
        Blit(cr, AvatarPainter::Paint(i, AvatarPainter::SIZE), pad + i * (AvatarPainter::SIZE + 20), row);
    }
    row += 100;
    for (int kind = 0; kind < ChipPainter::KIND_COUNT; ++kind) {
        int x = pad + kind * 200;
        Blit(cr, ChipPainter::PaintChip(kind, 72), x, row);
        // Subtracting the height puts the foot of the stack at row + 120 whatever its height. The
        // offset of 84 leaves a gap of 12 after the chip of 72.
        Blit(cr, ChipPainter::PaintStack(kind, 6, 56), x + 84, row + 120 - ChipPainter::StackHeight(6, 56));
    }
    Blit(cr, MarkerPainter::PaintBanker(88), sheetW - 88 - pad, row + 16);

    // The table with five seats, cards dealt, bets on the table and chips in flight.
    cairo_save(cr);
    // Centres the table on the sheet. Until the restore, drawing uses TableLayout coordinates
    // directly.
    cairo_translate(cr, (sheetW - TableLayout::WIDTH) / 2.0, tableTop);
    Blit(cr, FeltPainter::Paint(TableLayout::WIDTH, TableLayout::HEIGHT), 0, 0);
    const Image shadow = CardPainter::PaintShadow(cw, ch);
    const int shadowMargin = CardPainter::ShadowMargin(cw);
    Point deck = TableLayout::Deck();
    for (int i = 0; i < 3; ++i) {
        // Each back moves one pixel up and left from the one before, so three cards read as a
        // thick deck.
        Blit(cr, CardPainter::PaintBack(cw, ch), deck.x - cw / 2.0 - i, deck.y - ch / 2.0 - i);
    }
    // Pairs of rank and suit. Slots not listed are zero, and since no card has rank 0, a zero rank
    // marks the end of a hand.
    const int hands[TableLayout::SEAT_COUNT][5][2] = {{{14, 3}, {13, 1}},
                                                      {{9, 0}, {7, 2}, {4, 1}},
                                                      {{12, 2}, {5, 0}},
                                                      {{10, 3}, {2, 1}, {3, 0}, {6, 2}, {2, 3}},
                                                      {{11, 1}, {8, 3}}};
    for (int s = 0; s < TableLayout::SEAT_COUNT; ++s) {
        const SeatPlace& place = TableLayout::Seat(s);
        int count = 0;
        // The bound is tested first because seat 3 holds five cards and has no zero slot to stop
        // at. Seat 1 stops at count 3.
        while (count < 5 && hands[s][count][0] != 0) {
            ++count;
        }
        for (int i = 0; i < count; ++i) {
            Point p = TableLayout::CardPosition(s, i, count);
            bool faceUp = s == 0 || s == 3;
            Image card = faceUp ? CardPainter::PaintFace(hands[s][i][0], hands[s][i][1], cw, ch)
                                : CardPainter::PaintBack(cw, ch);
            // Taking off the margin lines the larger shadow picture up with the card, and the 2
            // lowers it slightly. It is drawn before its card so that the card covers its middle.
            Blit(cr, shadow, p.x - cw / 2.0 - shadowMargin, p.y - ch / 2.0 - shadowMargin + 2);
            Blit(cr, card, p.x - cw / 2.0, p.y - ch / 2.0);
        }
        // Takes every second avatar and wraps at the end of the set: seat 3 gets number 6.
        Image avatar = AvatarPainter::Paint(s * 2 % AvatarPainter::COUNT, AvatarPainter::SIZE);
        Blit(cr, avatar, place.avatar.x - AvatarPainter::SIZE / 2.0,
             place.avatar.y - AvatarPainter::SIZE / 2.0);
        int kind = s % ChipPainter::KIND_COUNT;
        Image stack = ChipPainter::PaintStack(kind, 4, ChipPainter::SIZE);
        Blit(cr, stack, place.chips.x - stack.width / 2.0, place.chips.y - stack.height / 2.0);
        // Drawn after the avatar, so the marker lies on top where they overlap.
        if (s == 3) {
            Image marker = MarkerPainter::PaintBanker(MarkerPainter::SIZE);
            Blit(cr, marker, place.avatar.x + 22, place.avatar.y + 10);
        }
        // Seat 2 is shown without a bet. The others get two chips, the second shifted 5 right and
        // 4 up so that both can be seen.
        if (s != 2) {
            Image chip = ChipPainter::PaintChip(kind, ChipPainter::SIZE);
            Blit(cr, chip, place.bet.x - chip.width / 2.0, place.bet.y - chip.height / 2.0);
            Blit(cr, chip, place.bet.x - chip.width / 2.0 + 5, place.bet.y - chip.height / 2.0 - 4);
        }
    }
    cairo_restore(cr);
    // The sheet has its own reference, so it outlives the context and can still be written.
    cairo_destroy(cr);
    // Cairo does not create missing folders, so the parent folder has to exist before the write.
    std::filesystem::create_directories(std::filesystem::path(TAVRIN_CONTACT_SHEET).parent_path());
    EXPECT_EQ(cairo_surface_write_to_png(sheet, TAVRIN_CONTACT_SHEET), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(sheet);
}

}  // namespace
}  // namespace Tavrin::Art
