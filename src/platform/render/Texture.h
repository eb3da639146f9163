#pragma once
// A picture the renderer can sample: decoded from a file (cached per file, raster scale and
// wrap mode) or made by the program (text labels, generated images). Pixels are kept
// premultiplied; the GL texture is made on first draw, so textures can be loaded headless
// (sizes only, no GL at all) and survive a change of GL context.
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Bitmap.h"

struct SDL_Surface;

namespace eng {

class SpriteBatch;
struct Mat4;

enum class TextureWrapMode { Clamp, Repeat };
enum class FilterMode { Point, Bilinear };

class Texture : public std::enable_shared_from_this<Texture> {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Reads an image file's size: SVG at `rasterScale` times its natural size (capped so
    /// neither side exceeds kMaxLoadSize), or PNG. Its pixels are made when it is first drawn
    /// (never in a headless world). Null, with `error` naming `assetPath`, when the file is
    /// missing or its header cannot be read; a body that cannot be decoded is reported once,
    /// on the first draw, and the texture draws as nothing.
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

    /// Size in texels: for an SVG, what it is rasterized at next (see FitToScreen).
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
    /// Every texel of the uploaded pixels is fully opaque (known once uploaded).
    bool opaque() const { return opaque_; }
    /// The part of the texture (0 to 1, origin lower left) outside which every texel is clear
    /// and so is every bilinear sample, known once uploaded: drawing may leave out the rest.
    /// Empty when nothing is visible; the whole texture until it is known.
    Rect contentUv() const { return content_; }
    /// Where the texture sits on a page of the current context's atlas (see TextureAtlas):
    /// the page's GL name and the texture's rectangle on it in page coordinates; null when it
    /// is not on one.
    struct AtlasSlot {
        unsigned page = 0;
        Rect uv;
    };
    const AtlasSlot* atlasSlot() const;
    static unsigned contextGeneration();
    /// Whether glName() would upload now.
    bool needsUpload() const;
    /// Decodes, on worker threads, the pixels of the given file textures that are not in
    /// memory; the device calls it with the textures a pass uploads or places for the first time.
    static void Prepare(const std::vector<Texture*>& textures);
    /// Threads Prepare decodes on at most.
    static constexpr unsigned kDecodeThreads = 8;
    /// A pass is about to draw `batch` through `viewProjection` into a viewport of `width` x
    /// `height` pixels. An SVG is rasterized no finer than a pass shows it (a step of the raster
    /// ladder above it, never past its raster scale): a sky strip far behind the sea needs a
    /// fraction of its file's pixels. When a later pass shows it larger (the camera zoomed in)
    /// it is rasterized again at the finer step, so it is never magnified past its raster.
    static void FitToScreen(const SpriteBatch& batch, const Mat4& viewProjection, int width, int height);
    /// The fraction of its full raster an SVG is made at for `need`, the largest fraction a
    /// pass asked for: steps of a half power of two, so a texture is made again only when its
    /// view grows by that much, and the kept rasters of a few steps serve every window.
    static float RasterStep(float need);
    /// The full raster size (the file's size at its raster scale), which width() never exceeds.
    int fullWidth() const { return rasterWidth_; }
    int fullHeight() const { return rasterHeight_; }

private:
    friend class TextureAtlas;
    Texture() = default;
    void PlacedOnPage(unsigned page, Rect uv);
    void Survey(const Bitmap& uploaded);
    bool Decode(Bitmap& out, std::string& error) const;
    bool DecodeSvg(Bitmap& out, std::string& problem) const;
    void Upload();
    void Want(float texelsAcross, float texelsUp);

    Bitmap pixels_;
    int width_ = 0, height_ = 0;
    float sourceWidth_ = 0, sourceHeight_ = 0;
    TextureWrapMode wrap_ = TextureWrapMode::Clamp;
    FilterMode filter_ = FilterMode::Bilinear;
    bool fromFile_ = false;
    std::string fullPath_, assetPath_;
    std::string svgText_;      // an SVG's text until its first upload
    std::string decodeError_;  // from Prepare, logged by the upload
    float rasterScale_ = 1;
    int rasterWidth_ = 0, rasterHeight_ = 0;  // SVG raster size at the raster scale
    float rasterStep_ = 0;                    // fraction of it made; 0 until first fitted
    float needAcross_ = 0, needUp_ = 0;       // this pass's largest view, in texels
    unsigned gl_ = 0;
    unsigned generation_ = 0;
    unsigned failedGeneration_ = 0;
    bool dirty_ = true;
    bool opaque_ = false;
    Rect content_{0, 0, 1, 1};
    AtlasSlot slot_;
    unsigned slotGeneration_ = 0;
    unsigned refusedGeneration_ = 0;  // the atlas had no room: drawn on its own in this context
    size_t uploadedBytes_ = 0;
};

}  // namespace eng
