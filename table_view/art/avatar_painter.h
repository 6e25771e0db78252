#pragma once

namespace Tavrin::Art {

struct Image;

// Paints the built-in avatars: round, friendly portraits, each with its own colours, hair and
// props. Index i is the avatar of the URL "local/i". Stateless.
class AvatarPainter {
  public:
    static constexpr int SIZE = 80;  // the diameter at 1x
    static constexpr int COUNT = 10;

    // Throws std::invalid_argument for an index outside [0, COUNT) or a size out of range.
    static Image Paint(int index, int size);
};

}  // namespace Tavrin::Art
