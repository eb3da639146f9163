/*
 * Answers text requests with ready-made surfaces, rasterizing only on a miss. Get normalizes the
 * request into a key, looks it up, and otherwise has Rasterize wrap the text, draw each line and
 * assemble the block. Results are stored even when null, so text that draws nothing is not tried
 * again while its entry lasts. Whether a surface is in use is read from its shared_ptr count, and
 * cachedBytes must follow each insertion and removal because it decides when Evict runs.
 */
#include "platform/text/TextCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Debug.h"
#include "platform/text/Font.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/SurfaceTexture.h"

namespace eng {

namespace {
// Order-dependent, so the same values mixed in a different sequence normally give another hash.
size_t Mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

bool Blank(std::string_view s) { return s.find_first_not_of(" \n\t") == std::string_view::npos; }
}  // namespace

// Packed fields may collide: size 14 with wrap 31 and size 15 with wrap 0 both give 465. That
// costs only a comparison, since Key equality checks every field.
size_t TextCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h = Mix(h, std::hash<unsigned long long>()(k.font));
    h = Mix(h, size_t(k.pixelSize) * 31 + size_t(k.wrapWidth));
    h = Mix(h, size_t(k.maxHeight) * 7 + size_t(k.align));
    return Mix(h, std::hash<float>()(k.lineSpacing));
}

TextCache::~TextCache() = default;

// The cached surface and byte totals stay, because they describe what the cache holds now and
// Evict relies on them.
void TextCache::ResetCounters() {
    stats_.rasterizations = 0;
    stats_.cacheHits = 0;
    stats_.evictions = 0;
}

std::shared_ptr<SurfaceTexture> TextCache::Get(Font& font, const TextRequest& r) {
    if (Blank(r.text)) return nullptr;
    // Out-of-range values are folded first so that equivalent requests share an entry. With 0.f as
    // the first argument, std::max also turns a NaN spacing into 0; a NaN in the key would never
    // equal itself.
    Key key{font.chainId(), std::clamp(r.pixelSize, 1, 512), std::max(0, r.wrapWidth), std::max(0, r.maxHeight),
            r.align, std::max(0.f, r.lineSpacing), std::string(r.text)};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        ++stats_.cacheHits;
        it->second.lastUse = ++useClock_;
        return it->second.surface;
    }
    TextRequest normalized = r;
    normalized.pixelSize = key.pixelSize;
    normalized.wrapWidth = key.wrapWidth;
    normalized.maxHeight = key.maxHeight;
    normalized.lineSpacing = key.lineSpacing;
    auto surface = Rasterize(font, normalized);
    if (surface) {
        ++stats_.rasterizations;
        stats_.cachedBytes += surface->byteSize();
    }
    entries_.emplace(std::move(key), Entry{surface, ++useClock_});
    stats_.cachedSurfaces = entries_.size();
    // The local `surface` is a second owner, so a surface made just now has a count of 2 and
    // cannot be evicted here.
    if (stats_.cachedBytes > budget_) Evict();
    return surface;
}

std::shared_ptr<SurfaceTexture> TextCache::Rasterize(Font& font, const TextRequest& r) {
    if (!font.AtSize(r.pixelSize)) return nullptr;
    const int px = r.pixelSize;
    std::vector<std::string> lines =
        TextLayout::Wrap(r.text, r.wrapWidth, [&font, px](std::string_view s) { return font.MeasureLine(px, s); });
    const int fontHeight = font.LineHeight(px);
    const float skip = float(font.LineSkip(px)) * r.lineSpacing;
    // With maxHeight 100, font height 30 and skip 25, 70 / 25 truncates to 2, plus 1 gives three
    // lines. The third ends at 80; a fourth would end at 105.
    if (r.maxHeight > 0) {
        // The first line always stays: Arabic faces are far taller than their nominal size, and
        // a label sized for its English text must not vanish in Arabic.
        size_t fit = r.maxHeight < fontHeight || skip <= 0 ? 1 : size_t((r.maxHeight - fontHeight) / skip) + 1;
        // Without a positive skip the lines do not move downwards, so the height limit cuts none
        // of them.
        if (skip <= 0) fit = lines.size();
        if (fit < lines.size()) lines.resize(fit);
    }
    std::vector<SDL_Surface*> rendered(lines.size(), nullptr);
    int width = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Blank lines keep a null slot, which preserves their vertical space without logging a
        // drawing error.
        if (Blank(lines[i])) continue;
        rendered[i] = font.RenderLine(px, lines[i]);
        if (!rendered[i]) Debug::LogError(Format("Text \"{0}\" cannot be drawn with \"{1}\": {2}", lines[i], font.assetPath(), SDL_GetError()));
        else width = std::max(width, rendered[i]->w);
    }
    if (width == 0) return nullptr;
    // A lone line is its own block, so alignment has nothing to shift and no copy is needed.
    if (rendered.size() == 1) return SurfaceTexture::Adopt(rendered[0]);

    // The product is rounded, not the skip, so errors do not add up: skip 25.5 puts three lines at
    // 0, 26 and 51.
    const int height = int(std::lround(float(lines.size() - 1) * skip)) + fontHeight;
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* line = rendered[i];
        if (!line) continue;
        if (block) {
            int free = width - line->w;
            int x = r.align == TextLineAlign::Left ? 0 : r.align == TextLineAlign::Center ? free / 2 : free;
            SDL_Rect dst{x, int(std::lround(float(i) * skip)), line->w, line->h};
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);  // copy coverage as is, not over black
            SDL_BlitSurface(line, nullptr, block, &dst);
        }
        SDL_FreeSurface(line);
    }
    return SurfaceTexture::Adopt(block);
}

void TextCache::Evict() {
    std::vector<decltype(entries_)::iterator> unused;
    // A count of 1 means only the cache holds the surface. The saved iterators stay valid below
    // because erasing from an unordered_map invalidates only the erased element.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (!it->second.surface || it->second.surface.use_count() == 1) unused.push_back(it);
    std::sort(unused.begin(), unused.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
    for (auto it : unused) {
        // With the 8 MB default this stops at 4 MB or less, or when the unused entries run out;
        // surfaces still held can keep the total higher.
        if (stats_.cachedBytes <= budget_ / 2) break;  // leave room, so the next miss does not evict again
        if (it->second.surface) stats_.cachedBytes -= it->second.surface->byteSize();
        entries_.erase(it);
        ++stats_.evictions;
    }
    stats_.cachedSurfaces = entries_.size();
}

// Ignores the budget and also forgets null entries, so text that drew nothing is tried again on
// its next request.
void TextCache::DropUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.surface || it->second.surface.use_count() == 1) {
            if (it->second.surface) stats_.cachedBytes -= it->second.surface->byteSize();
            it = entries_.erase(it);
            ++stats_.evictions;
        } else {
            ++it;
        }
    }
    stats_.cachedSurfaces = entries_.size();
}

}  // namespace eng
