#pragma once
// SVG rasters kept on disk between runs: one file per document text and raster size, so a
// changed file (or another raster scale) is simply a new entry and a stale one is never read.
// Reading back the premultiplied pixels costs a fraction of rasterizing them again. Off until
// the program names a folder; safe to call from several threads and processes at once. The
// folder is kept bounded: the first write of a run drops entries unused for kMaxAge, then the
// least recently used ones while the whole is over kMaxBytes.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/render/Bitmap.h"

namespace eng {

class RasterCache {
public:
    /// The folder for the entries (made when first written); empty turns the cache off.
    static void SetFolder(std::string folder);
    static std::string folder();

    /// The raster of `svgText` at `width` x `height`, when an intact entry holds it.
    static bool Read(const std::string& svgText, int width, int height, Bitmap& out);
    /// Keeps `pixels` as the raster of `svgText`; a failure to write only costs the next run time.
    static void Write(const std::string& svgText, const Bitmap& pixels);

    static constexpr std::uintmax_t kMaxBytes = 192u << 20;
    static constexpr std::chrono::hours kMaxAge{24 * 30};
    /// Drops entries last used (read or written) longer than `maxAge` ago, then the least
    /// recently used while the entries take more than `maxBytes`, and writes that a killed
    /// run left half done. Returns the bytes the entries take afterwards.
    static std::uintmax_t Trim(std::uintmax_t maxBytes = kMaxBytes, std::chrono::hours maxAge = kMaxAge);
};

}  // namespace eng
