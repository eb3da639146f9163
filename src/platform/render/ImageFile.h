#pragma once
// Decoding of the two image formats content uses: SVG (rasterized by SDL2_image at a chosen
// size) and PNG. Results are premultiplied RGBA with rows bottom up, ready for upload.
#include <string>

#include "platform/render/Bitmap.h"

struct SDL_Surface;

namespace eng {

class ImageFile {
public:
    enum class Kind { Svg, Png, Unsupported };
    /// By extension, ignoring case.
    static Kind KindOf(const std::string& path);

    /// The natural size of an SVG document in px: its root width and height (px, or a
    /// length at 96 px per inch as the rasterizer reads it), else its viewBox.
    static bool SvgNaturalSize(const std::string& text, float& width, float& height, std::string& problem);

    /// Rasterizes an SVG file at exactly `width` x `height` px.
    static bool RasterizeSvg(const std::string& fullPath, int width, int height, Bitmap& out, std::string& problem);
    /// The same from the document's text already in memory (the file is read once).
    static bool RasterizeSvgText(const std::string& text, int width, int height, Bitmap& out, std::string& problem);
    /// Decodes a PNG (or another format SDL2_image reads).
    static bool DecodeRaster(const std::string& fullPath, Bitmap& out, std::string& problem);
    /// A PNG's size from its header alone, without decoding a pixel.
    static bool PngSize(const std::string& fullPath, int& width, int& height, std::string& problem);
    /// Copies any SDL surface (text, generated pictures) into premultiplied bottom-up RGBA.
    static bool FromSurface(SDL_Surface* surface, Bitmap& out, std::string& problem);

    static bool ReadText(const std::string& fullPath, std::string& text);
    static void Premultiply(Bitmap& image);
    /// Bilinear resampling (textures too large for the device, or repeat textures that must
    /// have power-of-two sides on a bare GL ES 2.0 device).
    static Bitmap Resample(const Bitmap& src, int width, int height);
    /// A raster brought to exactly `width` x `height`: rows or columns too many are cut from the
    /// far edges (top left stays put, as the rasterizer lays the picture out); a raster too
    /// small is resampled.
    static Bitmap FitRaster(Bitmap raster, int width, int height);
};

}  // namespace eng
