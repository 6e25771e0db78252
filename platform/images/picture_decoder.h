#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/images/picture.h"

// Turns downloaded bytes into a Picture: PNG and JPEG only, and only after their header shows a
// size within the limits, so a small file cannot unpack into a huge picture.
class PictureDecoder {
  public:
    struct Size {
        int width = 0;
        int height = 0;
    };
    // The size a PNG or JPEG header declares; none for anything else.
    static std::optional<Size> Probe(std::string_view bytes);

    struct Result {
        std::shared_ptr<const Picture> picture;
        std::string error;  // empty on success
    };
    static Result Decode(std::string_view bytes, int maxSide);
};
