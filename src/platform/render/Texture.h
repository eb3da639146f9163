#pragma once
// A picture the renderer can sample: decoded from a file (cached per file, raster scale and
// wrap mode) or made by the program (text labels, generated images). Pixels are kept
// premultiplied; the GL texture is made on first draw, so textures can be loaded headless
// (sizes only, no GL at all) and survive a change of GL context.
#include <memory>
#include <string>

#include "platform/render/Bitmap.h"

struct SDL_Surface;

namespace eng {

enum class TextureWrapMode { Clamp, Repeat };
enum class FilterMode { Point, Bilinear };

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Reads an image file: SVG rasterized once at `rasterScale` times its natural size (capped
    /// so neither side exceeds kMaxLoadSize), or PNG. In a headless world only the size is
    /// worked out and the file is checked. Null, with `error` naming `assetPath`, when the file
    /// is missing or cannot be decoded.
    static std::shared_ptr<Texture> Load(const std::string& fullPath, const std::string& assetPath, float rasterScale,
                                         TextureWrapMode wrap, std::string& error);
    /// A texture from any SDL surface (a text label from SDL_ttf, a generated picture). The
    /// surface is copied and stays owned by the caller. Null, with `error`, for a null surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string& error);
    /// A texture from straight-alpha RGBA pixels, rows bottom up.
    static std::shared_ptr<Texture> FromImage(Bitmap straightAlpha);

    /// Replaces the pixels (and the size) of a program-made texture, e.g. when a label's text
    /// changes; uploaded again before its next draw. False, with `error`, for a null surface.
    bool SetPixels(SDL_Surface* surface, std::string& error);
    void SetImage(Bitmap straightAlpha);

    /// Size in texels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// Size in the file's own pixels: an SVG's px before the raster scale, a PNG's pixels, or
    /// the texels of a program-made texture.
    float sourceWidth() const { return sourceWidth_; }
    float sourceHeight() const { return sourceHeight_; }
    TextureWrapMode wrapMode() const { return wrap_; }
    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode f);
    /// For program-made textures (file textures are cached per wrap mode: load another).
    void SetWrapMode(TextureWrapMode w);
    /// The asset path it was read from (empty when made by the program).
    const std::string& name() const { return assetPath_; }
    /// Premultiplied pixels while held in memory (program-made textures, or file textures not
    /// yet uploaded); empty otherwise.
    const Bitmap& pixels() const { return pixels_; }

    static constexpr int kMaxLoadSize = 4096;
    /// Textures alive in the file cache.
    static size_t cachedCount();
    /// Textures uploaded to GL and still alive, and the bytes of their pixels.
    static size_t uploadedCount();
    static size_t uploadedBytes();

    // ---- the renderer's side (GL thread only) ----
    /// The GL name in the current context, uploading first when needed. 0 when no context was
    /// begun (headless) or the pixels cannot be had.
    unsigned glName();
    /// A new context is current: every texture uploads again on its next use. `maxSize` and
    /// `npotRepeat` are what the device can sample.
    static void BeginContext(int maxSize, bool npotRepeat);
    /// The context is going away: names of the old one are forgotten, never deleted later.
    /// With `contextCurrent` the names still waiting are deleted first.
    static void EndContext(bool contextCurrent);
    /// Deletes GL names of textures destroyed since the last call (they die on any thread
    /// that drops the last holder, GL calls may only happen here).
    static void CollectGarbage();

private:
    Texture() = default;
    bool Decode(Bitmap& out, std::string& error) const;
    void Upload();

    Bitmap pixels_;
    int width_ = 0, height_ = 0;
    float sourceWidth_ = 0, sourceHeight_ = 0;
    TextureWrapMode wrap_ = TextureWrapMode::Clamp;
    FilterMode filter_ = FilterMode::Bilinear;
    bool fromFile_ = false;
    std::string fullPath_, assetPath_;
    float rasterScale_ = 1;
    int rasterWidth_ = 0, rasterHeight_ = 0;  // SVG raster size
    unsigned gl_ = 0;
    unsigned generation_ = 0;
    unsigned failedGeneration_ = 0;
    bool dirty_ = true;
    size_t uploadedBytes_ = 0;
};

}  // namespace eng
