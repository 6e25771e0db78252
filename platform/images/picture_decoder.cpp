/*
 * Reads a picture's size straight from its PNG or JPEG header and lets SDL_image unpack the bytes
 * only when that size fits the caller's limit. Decode calls Probe first, then loads, converts to
 * RGBA and copies the rows into a Picture. Each failure comes back as a null picture with a text
 * saying why.
 */
#include "platform/images/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {

// Reads a big-endian value without a bounds check, so callers must first know that both bytes
// exist. The casts keep bytes from 0x80 up from turning negative: 0x04 0x00 gives 1024.
unsigned Big16(std::string_view b, std::size_t at) {
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

unsigned long Big32(std::string_view b, std::size_t at) {
    return (static_cast<unsigned long>(Big16(b, at)) << 16) | Big16(b, at + 2);
}

}  // namespace

std::optional<PictureDecoder::Size> PictureDecoder::Probe(std::string_view bytes) {
    static constexpr char PNG[] = "\x89PNG\r\n\x1a\n";
    // Twenty-four bytes reach just past the height: signature at 0, chunk length at 8, "IHDR" at
    // 12, width at 16, height at 20.
    if (bytes.size() >= 24 && bytes.substr(0, 8) == std::string_view(PNG, 8) &&
        bytes.substr(12, 4) == "IHDR") {
        const unsigned long width = Big32(bytes, 16), height = Big32(bytes, 20);
        // The upper bound keeps both casts to int below from overflowing.
        if (width == 0 || height == 0 || width > 1u << 30 || height > 1u << 30)
            return std::nullopt;
        return Size{static_cast<int>(width), static_cast<int>(height)};
    }
    if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        std::size_t at = 2;
        // Walks the JPEG segments until one holds the frame size. A segment's length counts its
        // own two bytes but not the marker's, so a segment at 2 with length 16 is followed by one
        // at 20.
        while (at + 4 <= bytes.size()) {
            if (static_cast<unsigned char>(bytes[at]) != 0xFF)
                return std::nullopt;
            const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
            // Extra 0xFF bytes may pad the space before a marker, so move on by one and look
            // again.
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            const unsigned length = Big16(bytes, at + 2);
            // C4, C8 and CC lie within the range of frame markers but carry no picture size.
            const bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > bytes.size())
                    return std::nullopt;
                const unsigned height = Big16(bytes, at + 5), width = Big16(bytes, at + 7);
                if (width == 0 || height == 0)
                    return std::nullopt;
                return Size{static_cast<int>(width), static_cast<int>(height)};
            }
            if (length < 2)
                return std::nullopt;
            at += 2 + length;
        }
    }
    return std::nullopt;
}

PictureDecoder::Result PictureDecoder::Decode(std::string_view bytes, int maxSide) {
    const auto size = Probe(bytes);
    if (!size)
        return {nullptr, "not a PNG or JPEG picture"};
    if (size->width > maxSide || size->height > maxSide)
        return {nullptr, "the picture is larger than " + std::to_string(maxSide) + " pixels a side"};
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands source over to IMG_Load_RW, which closes it on failure too.
    SDL_Surface* loaded = source ? IMG_Load_RW(source, 1) : nullptr;
    if (!loaded)
        return {nullptr, std::string("the picture cannot be read: ") + IMG_GetError()};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return {nullptr, std::string("the picture cannot be converted: ") + SDL_GetError()};
    // The limit was checked against the header's size, so the unpacked surface must have that same
    // size.
    if (rgba->w != size->width || rgba->h != size->height) {
        SDL_FreeSurface(rgba);
        return {nullptr, "the picture's size does not match its header"};
    }
    auto picture = std::make_shared<Picture>();
    picture->width = rgba->w;
    picture->height = rgba->h;
    picture->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because pitch may exceed width * 4, while Picture keeps its
    // rows without gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            picture->rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return {picture, ""};
}
