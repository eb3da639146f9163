#pragma once
// What an interface quad samples: a sprite from the renderer, a picture file, or a text surface.
// The drawing step only needs sizes and coordinates from it; the renderer decides how pixels
// reach the GPU (uploading `surface()` when it has one, or using its own texture otherwise).
#include <cstdint>

#include "platform/Math.h"

struct SDL_Surface;

namespace eng {

/// Nine-slice border in the picture's own pixels (an SVG's px): the parts outside it keep their
/// size when the picture is drawn sliced. Shared by interface images and sprite renderers.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

/// A source's pixels never change once made: new text, or a new picture, is a new source.
class TextureSource {
public:
    TextureSource();
    virtual ~TextureSource();
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    /// Size of the visible area in pixels (a sprite's rectangle, not its whole atlas).
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Where that area lies in the texture, 0..1, measured from the texture's top left corner
    /// with v growing downwards (the row order of image files and of `surface()`).
    virtual Rect uvRect() const { return {0, 0, 1, 1}; }
    virtual SpriteBorder border() const { return {}; }
    /// Pixels kept in memory (RGBA bytes, straight alpha, rows top down), or null when the
    /// texture lives on the GPU only.
    virtual const SDL_Surface* surface() const { return nullptr; }

    /// Unique for the life of the program, never reused: a renderer may key its GPU copies on it.
    std::uint64_t textureId() const { return id_; }

    /// Called with the id of every source as it is destroyed (main thread), so a renderer can
    /// free its GPU copy. One hook; null removes it.
    using ReleaseHook = void (*)(std::uint64_t textureId);
    static void SetReleaseHook(ReleaseHook hook);

private:
    std::uint64_t id_;
};

}  // namespace eng
