#pragma once
// Rasterized label texts of one world, keyed by what decides their pixels: font, pixel size,
// text, wrap width, line alignment, line spacing and the height lines are cut at. Glyphs are
// drawn white; a label's colour is applied when its quad is drawn, so recolouring and fading
// never rasterize. Surfaces no label holds any more are dropped oldest first over a budget.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/World.h"

namespace eng {

class Font;
class SurfaceTexture;

enum class TextLineAlign { Left, Center, Right };

struct TextRequest {
    std::string_view text;
    int pixelSize = 14;
    /// Lines are broken to fit this many pixels; 0 keeps each paragraph on one line.
    int wrapWidth = 0;
    TextLineAlign align = TextLineAlign::Left;
    /// Multiplies the font's own distance between baselines.
    float lineSpacing = 1;
    /// Lines after the first that would reach below this many pixels are left out; 0 keeps every line.
    int maxHeight = 0;
};

struct TextStats {
    long long rasterizations = 0;  ///< texts drawn into new surfaces
    long long cacheHits = 0;       ///< requests answered with a surface made earlier
    long long evictions = 0;
    size_t cachedSurfaces = 0;
    size_t cachedBytes = 0;
};

class TextCache : public WorldService {
public:
    explicit TextCache(World&) {}
    ~TextCache() override;

    /// The surface for `request` drawn with `font`, or null when there is nothing to draw
    /// (empty or blank text, a height below one line) or the font cannot draw at that size.
    std::shared_ptr<SurfaceTexture> Get(Font& font, const TextRequest& request);

    const TextStats& stats() const { return stats_; }
    void ResetCounters();
    /// Unused surfaces are dropped while the cache holds more bytes than this (default 8 MB).
    void SetBudgetBytes(size_t bytes) { budget_ = bytes; }
    /// Drops every surface no label holds.
    void DropUnused();

private:
    struct Key {
        unsigned long long font;
        int pixelSize, wrapWidth, maxHeight;
        TextLineAlign align;
        float lineSpacing;
        std::string text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::shared_ptr<SurfaceTexture> surface;  // null: known to draw nothing
        std::uint64_t lastUse = 0;
    };

    std::shared_ptr<SurfaceTexture> Rasterize(Font& font, const TextRequest& request);
    void Evict();

    std::unordered_map<Key, Entry, KeyHash> entries_;
    TextStats stats_;
    size_t budget_ = 8u << 20;
    std::uint64_t useClock_ = 0;
};

}  // namespace eng
