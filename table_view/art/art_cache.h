#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "table_view/art/felt_painter.h"

namespace Tavrin::Art {

struct Image;

// Paints each picture of the table once per pixel size and keeps it for the run, so the renderer
// can upload textures from it whenever the window's scale changes. Owned by the picture store of
// the client (one per world); main thread only. References stay valid until Clear().
class ArtCache {
  public:
    ArtCache();
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // Each throws std::invalid_argument for an unknown picture or a size out of range.
    const Image& CardFace(int rank, int suit, int width, int height);
    const Image& CardBack(int width, int height);
    const Image& CardShadow(int width, int height);
    const Image& Avatar(int index, int size);
    const Image& Chip(int kind, int size);
    const Image& ChipStack(int kind, int count, int size);
    const Image& Felt(int width, int height, const std::string& imprint = FeltPainter::IMPRINT);
    const Image& BankerMarker(int size);

    // Paints the table's whole set (faces, back, card shadow, avatars, chips, stacks of 1 to STACK_SET chips,
    // felt, banker marker) at the 1x sizes times `scale`; returns how many pictures were painted by this
    // call.
    static constexpr int STACK_SET = 5;
    int PaintAll(float scale);

    std::size_t Count() const { return _images.size(); }
    std::size_t ByteSize() const;
    void Clear();

  private:
    enum class Kind { Face, Back, Shadow, Avatar, Chip, Stack, Felt, Marker };
    using Key = std::tuple<Kind, int, int, int, int, std::string>;
    template <class Paint>
    const Image& Get(const Key& key, Paint paint);

    std::map<Key, std::unique_ptr<Image>> _images;
};

}  // namespace Tavrin::Art
