/*
 * Carries a picture from file or program pixels to a GL texture, doing the costly work as late as
 * it can. Load reads only the size. For a pass, FitToScreen picks the raster size of SVGs first,
 * Prepare may then decode on worker threads, and glName uploads what is still missing or stale;
 * fitting later would throw away pixels already made. A generation number, raised whenever a
 * context begins or ends, tells current GL names from dead ones. Names dropped by dying textures
 * wait in a shared list until CollectGarbage deletes them on the GL thread.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Debug.h"
#include "platform/Mat4.h"
#include "platform/World.h"
#include "platform/render/ImageFile.h"
#include "platform/render/RasterCache.h"
#include "platform/render/SpriteBatch.h"

namespace eng {

namespace {

// State shared by all textures: the current GL context's limits, the names waiting for deletion
// and the file cache.
struct ContextState {
    // Held for every access to `doomed` and `cache`, since textures may be loaded or destroyed
    // away from the GL thread.
    std::mutex mutex;
    // The first context gets 1, so the 0 that a new texture starts with matches no context until
    // one has been used.
    unsigned generation = 0;
    bool live = false;
    int maxSize = 2048;
    bool npotRepeat = false;
    std::vector<unsigned> doomed;
    // Weak, so the cache keeps no texture alive. An expired entry stays until its key is loaded
    // again.
    std::map<std::string, std::weak_ptr<Texture>> cache;
};

ContextState& G() {
    static ContextState s;
    return s;
}

// A power of two has a single bit set, so clearing the lowest one leaves zero: 8 & 7 is 0, but 12
// & 11 is 8.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
// Rounds up and keeps exact powers: 600 gives 1024, 512 stays 512.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Scale and wrap mode are part of the key because they change the raster and the GL parameters, so
// one file may have several textures.
std::string CacheKey(const std::string& fullPath, float scale, TextureWrapMode wrap) {
    return fullPath + "|" + std::to_string(scale) + (wrap == TextureWrapMode::Repeat ? "|repeat" : "|clamp");
}

// Having no current world counts as headless.
bool HeadlessNow() {
    World* w = World::TryCurrent();
    return !w || w->headless();
}

std::atomic<size_t> uploadedTextures{0}, uploadedTextureBytes{0};

// How much finer than its view a raster is made, by the view's larger side in texels: a small
// picture twice its drawn size, as its fine lines would blur at its own size and it costs
// little; a large one, where the memory goes, kSmall texels more along that side.
constexpr float kSmall = 128;
// The full raster, in texels, up to which Want goes straight to full size when a picture has to
// grow.
constexpr long long kSmallRaster = 512 * 512;
// A view 64 texels across gives a factor of 2, so 128; one of 512 gives 1.25, so 640, which is 128
// more. The 1 in the max avoids a division by zero.
float Headroom(float across, float up) { return 1 + std::min(1.f, kSmall / std::max({across, up, 1.f})); }

}  // namespace

size_t Texture::uploadedCount() { return uploadedTextures; }
size_t Texture::uploadedBytes() { return uploadedTextureBytes; }

// May run on any thread, so the GL name is queued, not deleted here. A name from an earlier
// generation is dropped: its context is gone, and the same number may now belong to another
// texture.
Texture::~Texture() {
    if (uploadedBytes_) {
        --uploadedTextures;
        uploadedTextureBytes -= uploadedBytes_;
    }
    if (!gl_) return;
    ContextState& g = G();
    std::lock_guard lock(g.mutex);
    if (g.live && generation_ == g.generation) g.doomed.push_back(gl_);
}

std::shared_ptr<Texture> Texture::Load(const std::string& fullPath, const std::string& assetPath, float rasterScale,
                                       TextureWrapMode wrap, std::string& error) {
    ImageFile::Kind kind = ImageFile::KindOf(assetPath);
    if (kind == ImageFile::Kind::Unsupported) {
        error = assetPath + ": not an image type the engine reads (use .svg or .png)";
        return nullptr;
    }
    // Written as a negated test so that NaN is caught as well as zero and negative scales.
    if (!(rasterScale > 0) || !std::isfinite(rasterScale)) rasterScale = 1;
    std::string key = CacheKey(fullPath, rasterScale, wrap);
    {
        std::lock_guard lock(G().mutex);
        if (auto it = G().cache.find(key); it != G().cache.end())
            if (auto alive = it->second.lock()) return alive;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->fromFile_ = true;
    t->fullPath_ = fullPath;
    t->assetPath_ = assetPath;
    t->wrap_ = wrap;
    t->rasterScale_ = rasterScale;
    std::string problem;
    // Only the size is read here: pixels are made on first draw (Prepare), so a scene pays for
    // what it shows, and a headless run never rasterizes at all.
    if (kind == ImageFile::Kind::Svg) {
        std::string text;
        if (!ImageFile::ReadText(fullPath, text)) {
            error = assetPath + ": the file is missing or cannot be read";
            return nullptr;
        }
        float w = 0, h = 0;
        if (!ImageFile::SvgNaturalSize(text, w, h, problem)) {
            error = assetPath + ": " + problem;
            return nullptr;
        }
        float scale = rasterScale;
        // Both sides shrink by one factor, which keeps the proportions: 3000 x 1000 at scale 2
        // would be 6000 wide, so the scale becomes 4096 / 3000 and the raster 4096 x 1365.
        if (std::max(w, h) * scale > float(kMaxLoadSize)) scale = float(kMaxLoadSize) / std::max(w, h);
        t->sourceWidth_ = w;
        t->sourceHeight_ = h;
        t->rasterWidth_ = std::max(1, int(std::lround(w * scale)));
        t->rasterHeight_ = std::max(1, int(std::lround(h * scale)));
        t->width_ = t->rasterWidth_;
        t->height_ = t->rasterHeight_;
        if (!HeadlessNow()) t->svgText_ = std::move(text);  // read once: kept until the first upload
    } else {
        int w = 0, h = 0;
        if (!ImageFile::PngSize(fullPath, w, h, problem)) {
            error = assetPath + ": " + problem;
            return nullptr;
        }
        // The raster size stays 0 for a PNG, which is how FitToScreen knows to leave it alone.
        t->width_ = w;
        t->height_ = h;
        t->sourceWidth_ = float(w);
        t->sourceHeight_ = float(h);
    }
    std::lock_guard lock(G().mutex);
    G().cache[key] = t;
    return t;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string& error) {
    std::shared_ptr<Texture> t(new Texture());
    if (!t->SetPixels(surface, error)) return nullptr;
    return t;
}

std::shared_ptr<Texture> Texture::FromImage(Bitmap straightAlpha) {
    std::shared_ptr<Texture> t(new Texture());
    t->SetImage(std::move(straightAlpha));
    return t;
}

// Nothing is changed until the conversion has succeeded, so a failure leaves the old picture in
// place.
bool Texture::SetPixels(SDL_Surface* surface, std::string& error) {
    Bitmap img;
    if (!ImageFile::FromSurface(surface, img, error)) return false;
    fromFile_ = false;
    pixels_ = std::move(img);
    slot_ = {};  // the page holds the old picture
    content_ = {0, 0, 1, 1};
    width_ = pixels_.width;
    height_ = pixels_.height;
    sourceWidth_ = float(width_);
    sourceHeight_ = float(height_);
    dirty_ = true;
    return true;
}

void Texture::SetImage(Bitmap straightAlpha) {
    ImageFile::Premultiply(straightAlpha);
    fromFile_ = false;
    pixels_ = std::move(straightAlpha);
    slot_ = {};  // the page holds the old picture
    content_ = {0, 0, 1, 1};
    width_ = pixels_.width;
    height_ = pixels_.height;
    sourceWidth_ = float(width_);
    sourceHeight_ = float(height_);
    dirty_ = true;
}

// The filter is set during the upload, so a change asks for a whole new one; a file texture that
// has released its pixels is decoded again for it.
void Texture::SetFilterMode(FilterMode f) {
    if (f == filter_) return;
    filter_ = f;
    dirty_ = true;
}

// Ignored for file textures: they are shared through the cache under a key that names their wrap
// mode.
void Texture::SetWrapMode(TextureWrapMode w) {
    if (w == wrap_ || fromFile_) return;
    wrap_ = w;
    dirty_ = true;
}

size_t Texture::cachedCount() {
    std::lock_guard lock(G().mutex);
    size_t n = 0;
    // Expired entries remain in the map, so its size would count too many.
    for (auto& [k, w] : G().cache)
        if (!w.expired()) ++n;
    return n;
}

bool Texture::Decode(Bitmap& out, std::string& error) const {
    std::string problem;
    bool ok;
    if (ImageFile::KindOf(assetPath_) != ImageFile::Kind::Svg)
        ok = ImageFile::DecodeRaster(fullPath_, out, problem);
    else
        ok = DecodeSvg(out, problem);
    if (!ok) error = assetPath_ + ": " + problem;
    return ok;
}

// Uses the text held since Load, or reads the file again once that has been released. A raster
// kept for the same text and size saves the rasterizing; a new one is written for next time.
bool Texture::DecodeSvg(Bitmap& out, std::string& problem) const {
    std::string read;
    const std::string* text = &svgText_;
    if (svgText_.empty()) {
        if (!ImageFile::ReadText(fullPath_, read)) {
            problem = "the file is missing or cannot be read";
            return false;
        }
        text = &read;
    }
    if (RasterCache::Read(*text, width_, height_, out)) return true;
    if (!ImageFile::RasterizeSvgText(*text, width_, height_, out, problem)) return false;
    RasterCache::Write(*text, out);
    return true;
}

// False after a failure in this context, so a broken file is not tried again every frame; a new
// context gives it another chance.
bool Texture::needsUpload() const {
    const ContextState& g = G();
    return g.live && failedGeneration_ != g.generation && (!gl_ || generation_ != g.generation || dirty_);
}

// Finds the box of texels with any alpha, and whether all of them are fully opaque. If columns 10
// to 19 of 100 are visible, the box with its margin runs from 9 up to 21, so `content_` starts at
// 0.09 and is 0.12 wide.
void Texture::Survey(const Bitmap& px) {
    opaque_ = true;
    int x0 = px.width, y0 = px.height, x1 = -1, y1 = -1;
    for (int y = 0; y < px.height; ++y) {
        const std::uint8_t* row = px.at(0, y);
        int first = -1, last = -1;
        for (int x = 0; x < px.width; ++x)
            if (row[size_t(x) * 4 + 3]) {
                if (first < 0) first = x;
                last = x;
                if (row[size_t(x) * 4 + 3] != 255) opaque_ = false;
            } else {
                opaque_ = false;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        // Rows are visited in rising order, so the latest visible row is also the highest so far.
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0 || px.empty()) {
        content_ = {0, 0, 0, 0};
        return;
    }
    // One texel more each side: bilinear sampling outside it reads only clear texels.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    // One of the 2 turns the last index into an exclusive end, the other is the margin.
    x1 = std::min(px.width, x1 + 2), y1 = std::min(px.height, y1 + 2);
    float w = float(px.width), h = float(px.height);
    content_ = {float(x0) / w, float(y0) / h, float(x1 - x0) / w, float(y1 - y0) / h};
}

// A slot counts only in the context it was placed in, so a context change empties the atlas for
// every texture without visiting them.
const Texture::AtlasSlot* Texture::atlasSlot() const {
    return slot_.page && slotGeneration_ == G().generation && G().live ? &slot_ : nullptr;
}

unsigned Texture::contextGeneration() { return G().generation; }

void Texture::PlacedOnPage(unsigned page, Rect uv) {
    slot_ = {page, uv};
    slotGeneration_ = G().generation;
    // Must come before the pixels are released below, as it reads them.
    Survey(pixels_);
    // On the page now; a file can be read again if it is ever drawn on its own.
    if (!fromFile_) return;
    // Program-made textures returned above and keep their pixels, which exist nowhere else.
    pixels_ = Bitmap{};
    svgText_ = std::string();
}

// Fills `pixels_` for file textures that hold none. It does not check whether one is already
// uploaded, so the caller should pass only those about to need pixels.
void Texture::Prepare(const std::vector<Texture*>& textures) {
    std::vector<Texture*> work;
    // Duplicates are left out because two threads would otherwise write to the same texture's
    // members.
    for (Texture* t : textures)
        if (t && t->fromFile_ && t->pixels_.empty() && t->decodeError_.empty() && std::find(work.begin(), work.end(), t) == work.end())
            work.push_back(t);
    if (work.empty()) return;
    // Each texture is decoded by one thread into its own members; nothing else is shared.
    auto decode = [](Texture* t) {
        std::string error;
        // The failure is kept for Upload to log on the GL thread. An empty message is replaced by
        // the path, since an empty `decodeError_` means no failure.
        if (!t->Decode(t->pixels_, error)) t->decodeError_ = error.empty() ? t->assetPath_ : error;
    };
    // hardware_concurrency may return 0, hence the lower bound of 1. Three textures on a 16-thread
    // machine use three threads.
    unsigned threads = std::min<unsigned>(unsigned(work.size()), std::clamp(std::thread::hardware_concurrency(), 1u, kDecodeThreads));
    if (threads <= 1) {
        for (Texture* t : work) decode(t);
        return;
    }
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // fetch_add gives each index to exactly one thread, and a thread that finishes early takes
        // the next texture.
        for (size_t i; (i = next.fetch_add(1)) < work.size();) decode(work[i]);
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too; joining before the return keeps
    // `work` and `next` alive for the others.
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    for (std::thread& th : pool) th.join();
}

unsigned Texture::glName() {
    ContextState& g = G();
    if (!g.live || failedGeneration_ == g.generation) return 0;
    if (!gl_ || generation_ != g.generation || dirty_) Upload();
    return gl_;
}

// Takes pixels from Prepare or the program if held, else decodes here, then fits them to the
// device and sends them. `width_` and `height_` keep their values even if the copy sent is smaller
// or larger.
void Texture::Upload() {
    ContextState& g = G();
    Bitmap decoded;
    const Bitmap* src = &pixels_;
    if (!decodeError_.empty()) {
        Debug::LogError(decodeError_);
        decodeError_.clear();
        failedGeneration_ = g.generation;  // said once; the texture draws as nothing
        return;
    }
    if (pixels_.empty() && fromFile_) {
        std::string error;
        if (!Decode(decoded, error)) {
            Debug::LogError(error);
            failedGeneration_ = g.generation;
            return;
        }
        src = &decoded;
    }
    if (src->empty()) return;
    int w = src->width, h = src->height;
    if (w > g.maxSize || h > g.maxSize) {
        // One factor for both sides: 4096 x 1000 on a device limited to 2048 becomes 2048 x 500.
        float s = float(g.maxSize) / float(std::max(w, h));
        w = std::max(1, int(float(w) * s));
        h = std::max(1, int(float(h) * s));
    }
    // Such a device can repeat only power-of-two textures, so the picture is stretched: 500
    // becomes 512. Texture coordinates run from 0 to 1, so drawing is unaffected.
    if (wrap_ == TextureWrapMode::Repeat && !g.npotRepeat && (!PowerOfTwo(w) || !PowerOfTwo(h))) {
        w = std::min(NextPowerOfTwo(w), g.maxSize);
        h = std::min(NextPowerOfTwo(h), g.maxSize);
    }
    // Declared outside the block because `src` points to it until glTexImage2D has copied the
    // pixels.
    Bitmap resized;
    if (w != src->width || h != src->height) {
        resized = ImageFile::Resample(*src, w, h);
        src = &resized;
    }
    // A changed picture reuses its name; a new one is made only if there is none or it belongs to
    // an earlier context.
    if (!gl_ || generation_ != g.generation) {
        GLuint name = 0;
        glGenTextures(1, &name);
        gl_ = name;
    }
    glBindTexture(GL_TEXTURE_2D, gl_);
    GLint filter = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = wrap_ == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, src->rgba.data());
    Survey(*src);
    if (!uploadedBytes_) ++uploadedTextures;
    // Adds the difference from the previous upload. When the new one is smaller, the unsigned
    // subtraction wraps and the addition wraps back to the right total.
    uploadedTextureBytes += size_t(w) * size_t(h) * 4 - uploadedBytes_;
    uploadedBytes_ = size_t(w) * size_t(h) * 4;
    generation_ = g.generation;
    dirty_ = false;
    // A file can be read again for a new context; keeping its pixels would double the memory.
    if (fromFile_) {
        pixels_ = Bitmap{};
        svgText_ = std::string();
    }
}

// Each step is 2^-0.25, about 0.84, times the one before. A need of 0.6 gives 0.707, since the
// next step, 0.595, would be too small; needs above 0.84 give 1.
float Texture::RasterStep(float need) {
    // The coarsest step that still holds what was asked for; 1/64 at the least.
    int k = 0;
    while (k < 24 && std::exp2(-0.25f * float(k + 1)) >= need) ++k;
    return std::exp2(-0.25f * float(k));
}

// Chooses the raster for the largest view of a pass. A full raster of 1024 x 1024 seen at 512 x
// 512 needs 1.25 * 0.5 = 0.625, so the step is 0.707 and the raster 724 x 724. The first fit may
// shrink the size set by Load; later ones only let it grow.
void Texture::Want(float texelsAcross, float texelsUp) {
    float need = Headroom(texelsAcross, texelsUp) *
                 std::max(texelsAcross / float(rasterWidth_), texelsUp / float(rasterHeight_));
    float step = RasterStep(need);
    // Never made coarser again: a camera that zoomed in once may well do it again.
    if (rasterStep_ > 0 && step <= rasterStep_) return;
    // A small picture that must grow (an effect scaling up) goes to its full raster at once
    // rather than through every step, each a raster made during a frame.
    if (rasterStep_ > 0 && (long long)rasterWidth_ * rasterHeight_ <= kSmallRaster) step = 1;
    rasterStep_ = step;
    int w = std::max(1, int(std::lround(float(rasterWidth_) * step)));
    int h = std::max(1, int(std::lround(float(rasterHeight_) * step)));
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    // Whatever was made at the old size goes: the page room, the GL name, decoded pixels.
    pixels_ = Bitmap{};
    slot_ = {};
    if (gl_) {
        ContextState& g = G();
        std::lock_guard lock(g.mutex);
        if (g.live && generation_ == g.generation) g.doomed.push_back(gl_);
        // Cleared so that the destructor cannot queue the same name a second time.
        gl_ = 0;
    }
    if (uploadedBytes_) {
        --uploadedTextures;
        uploadedTextureBytes -= uploadedBytes_;
        uploadedBytes_ = 0;
    }
    dirty_ = true;
}

void Texture::FitToScreen(const SpriteBatch& batch, const Mat4& viewProjection, int width, int height) {
    if (width <= 0 || height <= 0) return;
    static std::vector<Texture*> seen;  // kept between passes: a steady frame allocates nothing
    seen.clear();
    const std::vector<Vertex>& vertices = batch.vertices();
    float hw = 0.5f * float(width), hh = 0.5f * float(height);
    for (const DrawRun& run : batch.runs()) {
        auto* t = const_cast<Texture*>(run.state.texture);
        // Only SVGs from files that are still below their full raster can gain anything here.
        if (!t || !t->fromFile_ || t->rasterWidth_ <= 0 || t->rasterStep_ >= 1) continue;
        bool counted = false;
        for (std::uint32_t k = 0; k + 4 <= run.vertexCount; k += 4) {
            const Vertex* q = vertices.data() + run.firstVertex + k;
            // Lower left, lower right and upper left corners on the screen, in pixels.
            float px[3], py[3];
            bool visible = true;
            // Corners 1 and 3 are the neighbours of corner 0, so they give the quad's two edges.
            const int corner[3] = {0, 1, 3};
            for (int i = 0; i < 3 && visible; ++i) {
                const Vertex& c = q[corner[i]];
                Vec4 clip = viewProjection * Vec4{c.x, c.y, c.z, 1};
                // A corner at or behind the eye has no usable screen position, so its quad is left
                // out of the measure.
                visible = clip.w > 1e-6f;
                px[i] = clip.x / clip.w * hw;
                py[i] = clip.y / clip.w * hh;
            }
            if (!visible) continue;
            float du1 = q[1].u - q[0].u, dv1 = q[1].v - q[0].v, du3 = q[3].u - q[0].u, dv3 = q[3].v - q[0].v;
            float det = du1 * dv3 - du3 * dv1;
            // The quad's texture coordinates span no area, so the scale cannot be solved and the
            // division below would blow up.
            if (std::fabs(det) < 1e-12f) continue;
            float ex = px[1] - px[0], ey = py[1] - py[0], fx = px[2] - px[0], fy = py[2] - py[0];
            // Screen pixels per whole width and per whole height of the texture.
            float across = std::hypot(ex * dv3 - fx * dv1, ey * dv3 - fy * dv1) / std::fabs(det);
            float up = std::hypot(fx * du1 - ex * du3, fy * du1 - ey * du3) / std::fabs(det);
            if (!std::isfinite(across) || !std::isfinite(up)) continue;
            // The largest view wins when several quads show the same texture.
            t->needAcross_ = std::max(t->needAcross_, across);
            t->needUp_ = std::max(t->needUp_, up);
            counted = true;
        }
        if (counted && std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    }
    for (Texture* t : seen) {
        t->Want(t->needAcross_, t->needUp_);
        // Reset so that the next pass measures from nothing.
        t->needAcross_ = t->needUp_ = 0;
    }
}

// Raising the generation makes every existing name stale at once. The waiting names belonged to an
// earlier context and are forgotten, as deleting them here could hit new textures with the same
// numbers.
void Texture::BeginContext(int maxSize, bool npotRepeat) {
    ContextState& g = G();
    std::lock_guard lock(g.mutex);
    ++g.generation;
    g.live = true;
    g.maxSize = std::max(64, maxSize);
    g.npotRepeat = npotRepeat;
    g.doomed.clear();
}

void Texture::EndContext(bool contextCurrent) {
    ContextState& g = G();
    std::lock_guard lock(g.mutex);
    if (contextCurrent && g.live && !g.doomed.empty()) glDeleteTextures(GLsizei(g.doomed.size()), g.doomed.data());
    g.doomed.clear();
    // Textures destroyed from now on no longer match, so they queue nothing.
    ++g.generation;
    g.live = false;
}

// Call with the context current. The lock keeps other threads from adding names between the
// deletion and the clear.
void Texture::CollectGarbage() {
    ContextState& g = G();
    std::lock_guard lock(g.mutex);
    if (!g.live || g.doomed.empty()) return;
    glDeleteTextures(GLsizei(g.doomed.size()), g.doomed.data());
    g.doomed.clear();
}

}  // namespace eng
