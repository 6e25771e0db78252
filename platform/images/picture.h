#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A loaded picture: RGBA pixels row by row, or one of the game's built-in avatars (drawn by the
// renderer, so it carries no pixels). Shared, never changed once made.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::optional<int> builtInAvatar;

    static std::shared_ptr<const Picture> BuiltIn(int index) {
        auto picture = std::make_shared<Picture>();
        picture->builtInAvatar = index;
        return picture;
    }
};
