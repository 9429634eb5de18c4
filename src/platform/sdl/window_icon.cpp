#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "png/png.h"

namespace rimeholt {

namespace {

// The picture as 32-bit ARGB, row by row: its holes fully transparent, the rest opaque.
std::vector<std::uint32_t> iconPixels(const Image& picture)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            pixels.push_back(picture.opaque(x, y) ? 0xFF00'0000U | picture.colour(x, y) : 0);
        }
    }
    return pixels;
}

}  // namespace

void showWindowIcon(SDL_Window* window, const std::string& path)
{
    Image picture;
    try {
        picture = loadPng(path);
    } catch (const ImageError&) {
        return;
    }
    std::vector<std::uint32_t> pixels = iconPixels(picture);
    // SDL copies the pixels into the window's property: the surface is only lent to it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), picture.width(), picture.height(), 32,
                                                              picture.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace rimeholt
