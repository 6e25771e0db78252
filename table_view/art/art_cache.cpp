/*
 * Keeps painted pictures in a map and paints one only when it is first asked for. Each picture
 * method builds a key from the arguments that shape its pixels and hands Get a painter to run on a
 * miss. PaintAll goes through the same methods, so later requests at the same pixel sizes find
 * their pictures ready.
 */
#include "table_view/art/art_cache.h"

#include <cmath>
#include <stdexcept>

#include "table_view/art/avatar_painter.h"
#include "table_view/art/card_codes.h"
#include "table_view/art/card_painter.h"
#include "table_view/art/chip_painter.h"
#include "table_view/art/felt_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/marker_painter.h"
#include "table_view/art/table_layout.h"

namespace Tavrin::Art {

// Defined here because destroying the map's unique_ptrs needs the whole Image type, which the
// header only declares.
ArtCache::ArtCache() = default;
ArtCache::~ArtCache() = default;

// The painter runs before anything is inserted, so one that throws leaves no entry behind and the
// next request tries again.
template <class Paint>
const Image& ArtCache::Get(const Key& key, Paint paint) {
    auto it = _images.find(key);
    if (it == _images.end()) {
        it = _images.emplace(key, std::make_unique<Image>(paint())).first;
    }
    return *it->second;
}

// The kind leads the key, so avatar 3 and chip 3 of one size stay apart. Slots a picture does not
// need hold 0 or empty text.
const Image& ArtCache::CardFace(int rank, int suit, int width, int height) {
    return Get({Kind::Face, rank, suit, width, height, ""},
               [&] { return CardPainter::PaintFace(rank, suit, width, height); });
}

const Image& ArtCache::CardBack(int width, int height) {
    return Get({Kind::Back, 0, 0, width, height, ""}, [&] { return CardPainter::PaintBack(width, height); });
}

const Image& ArtCache::CardShadow(int width, int height) {
    return Get({Kind::Shadow, 0, 0, width, height, ""},
               [&] { return CardPainter::PaintShadow(width, height); });
}

const Image& ArtCache::Avatar(int index, int size) {
    return Get({Kind::Avatar, index, 0, size, size, ""}, [&] { return AvatarPainter::Paint(index, size); });
}

const Image& ArtCache::Chip(int kind, int size) {
    return Get({Kind::Chip, kind, 0, size, size, ""}, [&] { return ChipPainter::PaintChip(kind, size); });
}

const Image& ArtCache::ChipStack(int kind, int count, int size) {
    return Get({Kind::Stack, kind, count, size, 0, ""},
               [&] { return ChipPainter::PaintStack(kind, count, size); });
}

// The imprint is part of the key: the same size with another text is another picture.
const Image& ArtCache::Felt(int width, int height, const std::string& imprint) {
    return Get({Kind::Felt, 0, 0, width, height, imprint},
               [&] { return FeltPainter::Paint(width, height, imprint); });
}

const Image& ArtCache::BankerMarker(int size) {
    return Get({Kind::Marker, 0, 0, size, size, ""}, [&] { return MarkerPainter::PaintBanker(size); });
}

int ArtCache::PaintAll(float scale) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) {
        throw std::invalid_argument("the picture scale must be a positive number");
    }
    // Rounds to the nearest pixel: 80 at a scale of 1.33 gives 106.
    auto px = [scale](int size) { return static_cast<int>(std::lround(size * scale)); };
    // Only new entries count, so a second call at the same scale returns 0.
    std::size_t before = _images.size();
    const int cardW = px(CardPainter::WIDTH), cardH = px(CardPainter::HEIGHT);
    for (int suit = SUIT_CLUBS; suit <= SUIT_SPADES; ++suit) {
        for (int rank = RANK_TWO; rank <= RANK_ACE; ++rank) {
            CardFace(rank, suit, cardW, cardH);
        }
    }
    CardBack(cardW, cardH);
    CardShadow(cardW, cardH);
    for (int i = 0; i < AvatarPainter::COUNT; ++i) {
        Avatar(i, px(AvatarPainter::SIZE));
    }
    for (int kind = 0; kind < ChipPainter::KIND_COUNT; ++kind) {
        Chip(kind, px(ChipPainter::SIZE));
        for (int count = 1; count <= STACK_SET; ++count) {
            ChipStack(kind, count, px(ChipPainter::SIZE));
        }
    }
    Felt(px(TableLayout::WIDTH), px(TableLayout::HEIGHT));
    BankerMarker(px(MarkerPainter::SIZE));
    return static_cast<int>(_images.size() - before);
}

std::size_t ArtCache::ByteSize() const {
    std::size_t bytes = 0;
    for (const auto& [key, image] : _images) {
        bytes += image->ByteSize();
    }
    return bytes;
}

void ArtCache::Clear() {
    _images.clear();
}

}  // namespace Tavrin::Art
