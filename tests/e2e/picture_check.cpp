/*
 * Loads an image, brings it to one pixel format and counts the different pixel values in a sample
 * of it.
 */
#include "tests/e2e/picture_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <set>

std::size_t DistinctColours(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return 0;
    // Four bytes per pixel whatever the file held, which the x * 4 below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return 0;
    std::set<Uint32> colours;
    for (int y = 0; y < rgba->h; y += 2)
        for (int x = 0; x < rgba->w; x += 2)
            colours.insert(
                *reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4));
    SDL_FreeSurface(rgba);
    return colours.size();
}
