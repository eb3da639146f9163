/*
 * Turns the last drawn frame into a PNG: the pixels are read back from the renderer, flipped and
 * made opaque in an SDL surface, then written out, with the reason for a failure left in `error`.
 */
#include "platform/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/render/Renderer.h"

namespace eng {

bool Screenshot::Save(const Renderer& renderer, const std::string& path, std::string& error) {
    if (!renderer.drawing()) {
        error = "nothing was drawn (no window)";
        return false;
    }
    Bitmap frame = renderer.ReadFramebuffer();
    if (frame.empty()) {
        error = "the framebuffer is empty";
        return false;
    }
    return SavePng(frame, path, error);
}

bool Screenshot::SavePng(const Bitmap& image, const std::string& path, std::string& error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    SDL_LockSurface(s);
    // Source rows are packed at 4 bytes a pixel, while SDL may pad its own, so the destination
    // steps by `pitch`.
    size_t row = size_t(image.width) * 4;
    auto* dst = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < image.height; ++y) {
        // GL rows start at the bottom, the file's at the top.
        std::uint8_t* line = dst + size_t(y) * size_t(s->pitch);
        std::memcpy(line, image.rgba.data() + size_t(image.height - 1 - y) * row, row);
        for (size_t x = 3; x < row; x += 4) line[x] = 255;  // the window shows no transparency
    }
    SDL_UnlockSurface(s);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = std::string("cannot write ") + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
