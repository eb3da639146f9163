#pragma once
// SVG rasters kept on disk between runs: one file per document text and raster size, so a
// changed file (or another raster scale) is simply a new entry and a stale one is never read.
// Reading back the premultiplied pixels costs a fraction of rasterizing them again. Off until
// the program names a folder; safe to call from several threads and processes at once.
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
};

}  // namespace eng
