#include "platform/render/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Debug.h"
#include "platform/World.h"
#include "platform/render/ImageFile.h"

namespace eng {

namespace {

struct ContextState {
    std::mutex mutex;
    unsigned generation = 0;
    bool live = false;
    int maxSize = 2048;
    bool npotRepeat = false;
    std::vector<unsigned> doomed;
    std::map<std::string, std::weak_ptr<Texture>> cache;
};

ContextState& G() {
    static ContextState s;
    return s;
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

std::string CacheKey(const std::string& fullPath, float scale, TextureWrapMode wrap) {
    return fullPath + "|" + std::to_string(scale) + (wrap == TextureWrapMode::Repeat ? "|repeat" : "|clamp");
}

bool HeadlessNow() {
    World* w = World::TryCurrent();
    return !w || w->headless();
}

std::atomic<size_t> uploadedTextures{0}, uploadedTextureBytes{0};

}  // namespace

size_t Texture::uploadedCount() { return uploadedTextures; }
size_t Texture::uploadedBytes() { return uploadedTextureBytes; }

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
    bool headless = HeadlessNow();
    std::string problem;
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
        if (std::max(w, h) * scale > float(kMaxLoadSize)) scale = float(kMaxLoadSize) / std::max(w, h);
        t->sourceWidth_ = w;
        t->sourceHeight_ = h;
        t->rasterWidth_ = std::max(1, int(std::lround(w * scale)));
        t->rasterHeight_ = std::max(1, int(std::lround(h * scale)));
        // Headless runs only prove the file parses; the full raster waits for a GL context.
        if (!ImageFile::RasterizeSvg(fullPath, headless ? 0 : t->rasterWidth_, headless ? 0 : t->rasterHeight_,
                                     t->pixels_, problem)) {
            error = assetPath + ": " + problem;
            return nullptr;
        }
        t->width_ = headless ? t->rasterWidth_ : t->pixels_.width;
        t->height_ = headless ? t->rasterHeight_ : t->pixels_.height;
    } else {
        if (!ImageFile::DecodeRaster(fullPath, t->pixels_, problem)) {
            error = assetPath + ": " + problem;
            return nullptr;
        }
        t->width_ = t->pixels_.width;
        t->height_ = t->pixels_.height;
        t->sourceWidth_ = float(t->width_);
        t->sourceHeight_ = float(t->height_);
        if (headless) t->pixels_ = Bitmap{};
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

bool Texture::SetPixels(SDL_Surface* surface, std::string& error) {
    Bitmap img;
    if (!ImageFile::FromSurface(surface, img, error)) return false;
    fromFile_ = false;
    pixels_ = std::move(img);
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
    width_ = pixels_.width;
    height_ = pixels_.height;
    sourceWidth_ = float(width_);
    sourceHeight_ = float(height_);
    dirty_ = true;
}

void Texture::SetFilterMode(FilterMode f) {
    if (f == filter_) return;
    filter_ = f;
    dirty_ = true;
}

void Texture::SetWrapMode(TextureWrapMode w) {
    if (w == wrap_ || fromFile_) return;
    wrap_ = w;
    dirty_ = true;
}

size_t Texture::cachedCount() {
    std::lock_guard lock(G().mutex);
    size_t n = 0;
    for (auto& [k, w] : G().cache)
        if (!w.expired()) ++n;
    return n;
}

bool Texture::Decode(Bitmap& out, std::string& error) const {
    std::string problem;
    bool ok = ImageFile::KindOf(assetPath_) == ImageFile::Kind::Svg
                  ? ImageFile::RasterizeSvg(fullPath_, rasterWidth_, rasterHeight_, out, problem)
                  : ImageFile::DecodeRaster(fullPath_, out, problem);
    if (!ok) error = assetPath_ + ": " + problem;
    return ok;
}

unsigned Texture::glName() {
    ContextState& g = G();
    if (!g.live || failedGeneration_ == g.generation) return 0;
    if (!gl_ || generation_ != g.generation || dirty_) Upload();
    return gl_;
}

void Texture::Upload() {
    ContextState& g = G();
    Bitmap decoded;
    const Bitmap* src = &pixels_;
    if (pixels_.empty() && fromFile_) {
        std::string error;
        if (!Decode(decoded, error)) {
            Debug::LogError(error);
            failedGeneration_ = g.generation;  // said once; the texture draws as nothing
            return;
        }
        src = &decoded;
    }
    if (src->empty()) return;
    int w = src->width, h = src->height;
    if (w > g.maxSize || h > g.maxSize) {
        float s = float(g.maxSize) / float(std::max(w, h));
        w = std::max(1, int(float(w) * s));
        h = std::max(1, int(float(h) * s));
    }
    if (wrap_ == TextureWrapMode::Repeat && !g.npotRepeat && (!PowerOfTwo(w) || !PowerOfTwo(h))) {
        w = std::min(NextPowerOfTwo(w), g.maxSize);
        h = std::min(NextPowerOfTwo(h), g.maxSize);
    }
    Bitmap resized;
    if (w != src->width || h != src->height) {
        resized = ImageFile::Resample(*src, w, h);
        src = &resized;
    }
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
    if (!uploadedBytes_) ++uploadedTextures;
    uploadedTextureBytes += size_t(w) * size_t(h) * 4 - uploadedBytes_;
    uploadedBytes_ = size_t(w) * size_t(h) * 4;
    generation_ = g.generation;
    dirty_ = false;
    // A file can be read again for a new context; keeping its pixels would double the memory.
    if (fromFile_) pixels_ = Bitmap{};
}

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
    ++g.generation;
    g.live = false;
}

void Texture::CollectGarbage() {
    ContextState& g = G();
    std::lock_guard lock(g.mutex);
    if (!g.live || g.doomed.empty()) return;
    glDeleteTextures(GLsizei(g.doomed.size()), g.doomed.data());
    g.doomed.clear();
}

}  // namespace eng
