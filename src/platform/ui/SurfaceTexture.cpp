/*
 * Wraps an SDL surface as a texture and frees it on destruction. Load and Solid both pass their
 * surface to Adopt, which returns RGBA32 pixels or null. A constructed object therefore has a
 * surface, and the size getters read it without a check.
 */
#include "platform/ui/SurfaceTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace eng {

std::shared_ptr<SurfaceTexture> SurfaceTexture::Adopt(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // The original is freed whether or not the conversion worked, so callers must not use it
        // after handing it over.
        SDL_FreeSurface(s);
        if (!converted) return nullptr;
        s = converted;
    }
    return std::shared_ptr<SurfaceTexture>(new SurfaceTexture(s));
}

std::shared_ptr<SurfaceTexture> SurfaceTexture::Load(const std::string& fullPath, const std::string& assetPath,
                                                     std::string& error) {
    SDL_Surface* s = IMG_Load(fullPath.c_str());
    if (!s) {
        error = "cannot read the picture \"" + assetPath + "\": " + IMG_GetError();
        return nullptr;
    }
    auto t = Adopt(s);
    if (!t) error = "cannot convert the picture \"" + assetPath + "\" to RGBA: " + SDL_GetError();
    return t;
}

std::shared_ptr<SurfaceTexture> SurfaceTexture::Solid(int width, int height, Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Channels are clamped and rounded to the nearest byte: 0.5 becomes 127.5 and then 128.
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    return Adopt(s);
}

SurfaceTexture::~SurfaceTexture() { SDL_FreeSurface(surface_); }

int SurfaceTexture::width() const { return surface_->w; }
int SurfaceTexture::height() const { return surface_->h; }
// Uses the pitch, so padding at the end of rows is counted.
size_t SurfaceTexture::byteSize() const { return size_t(surface_->pitch) * size_t(surface_->h); }

}  // namespace eng
