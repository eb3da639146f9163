/*
 * Turns picture files into bitmaps of premultiplied RGBA with rows running bottom up, and finds a
 * picture's size without decoding its pixels. SVG text goes through the rasterizer at a size
 * scaled to cover the one asked for and is then cut or resampled to exactly that size; other
 * images are decoded at their own size. Both routes end in FromSurface, which does the flipping
 * and the premultiplying, so later steps such as FitRaster and Resample work on premultiplied
 * texels. Nothing is kept between calls, and the functions that can fail return false, those that
 * take `problem` with a message in it.
 */
#include "platform/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace eng {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char holds for
// bytes above 127 where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares case exactly, so callers lower the string first. The length test comes first because
// `s.size() - n` would wrap round for a string shorter than the suffix.
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The attributes of the root <svg> element, after any prolog, comments and doctype.
bool RootAttributes(const std::string& text, std::map<std::string, std::string>& attrs) {
    // `i` moves from one '<' to the next until one opens neither a comment, a declaration nor a
    // processing instruction; that one has to be the root.
    size_t i = 0;
    for (;;) {
        i = text.find('<', i);
        if (i == std::string::npos) return false;
        if (text.compare(i, 4, "<!--") == 0) {
            // Jumps to the end of the comment before searching on, so a tag written inside it, as
            // in `<!-- <svg> -->`, is not taken for the root.
            i = text.find("-->", i);
            if (i == std::string::npos) return false;
            continue;
        }
        if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            // One step past this '<' is enough: the search then finds the next one, and
            // declarations nested in a doctype are passed over in the same way.
            ++i;
            continue;
        }
        break;
    }
    // The character after the name must end it, so an element such as `<svgfoo>` is refused. The
    // size test guards the read of `text[i + 4]`.
    if (text.compare(i, 4, "<svg") != 0 || i + 4 >= text.size() ||
        !(std::isspace(static_cast<unsigned char>(text[i + 4])) || text[i + 4] == '>' || text[i + 4] == '/'))
        return false;
    size_t p = i + 4;
    while (p < text.size() && text[p] != '>') {
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        size_t nameStart = p;
        while (p < text.size() && text[p] != '=' && text[p] != '>' && !std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        std::string name = text.substr(nameStart, p - nameStart);
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (p >= text.size() || text[p] != '=') {
            if (name.empty() || name == "/") ++p;
            continue;
        }
        ++p;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) return false;
        char quote = text[p++];
        // The value runs to the same kind of quote that opened it, so a '>' or the other quote
        // inside it does not end it. An attribute given twice keeps its last value.
        size_t end = text.find(quote, p);
        if (end == std::string::npos) return false;
        attrs[name] = text.substr(p, end - p);
        p = end + 1;
    }
    return p < text.size();
}

// A length as the rasterizer reads it: 96 px per inch. Percentages and font-relative units
// have no meaning for a sprite's size.
bool ParseLength(const std::string& s, float& px) {
    // strtod stops at the first character that is not part of the number, and what is left is
    // taken as the unit: "72pt" gives 72 and "pt", hence 72 * 96 / 72 = 96 px. Zero and negative
    // lengths are refused at the end.
    const char* begin = s.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return false;
    std::string unit = Lower(std::string(end));
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               unit.end());
    double scale;
    if (unit.empty() || unit == "px") scale = 1;
    else if (unit == "pt") scale = 96.0 / 72.0;
    else if (unit == "pc") scale = 96.0 / 6.0;
    else if (unit == "mm") scale = 96.0 / 25.4;
    else if (unit == "cm") scale = 96.0 / 2.54;
    else if (unit == "in") scale = 96.0;
    else return false;
    px = float(v * scale);
    return px > 0;
}

bool ParseViewBox(const std::string& s, float& w, float& h) {
    // Commas become spaces so that "0,0,100,50" and "0 0 100 50" read alike. The origin is read
    // only to get past it; just the extent is handed back.
    std::string t = s;
    std::replace(t.begin(), t.end(), ',', ' ');
    std::istringstream in(t);
    float x, y;
    if (!(in >> x >> y >> w >> h)) return false;
    return w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h);
}

}  // namespace

// Goes by the extension alone, in either case: "Hero.PNG" is Png whatever the file holds. The
// contents are checked only when it is read.
ImageFile::Kind ImageFile::KindOf(const std::string& path) {
    std::string p = Lower(path);
    if (EndsWith(p, ".svg")) return Kind::Svg;
    if (EndsWith(p, ".png")) return Kind::Png;
    return Kind::Unsupported;
}

bool ImageFile::ReadText(const std::string& fullPath, std::string& text) {
    // Binary mode keeps the bytes as they are, without line end translation. An empty file still
    // counts as read and gives empty text.
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool ImageFile::SvgNaturalSize(const std::string& text, float& width, float& height, std::string& problem) {
    std::map<std::string, std::string> attrs;
    if (!RootAttributes(text, attrs)) {
        problem = "not an SVG document (no <svg> element at the start)";
        return false;
    }
    float vw = 0, vh = 0;
    bool hasViewBox = attrs.count("viewBox") && ParseViewBox(attrs["viewBox"], vw, vh);
    float w = 0, h = 0;
    bool hasW = attrs.count("width") && ParseLength(attrs["width"], w);
    bool hasH = attrs.count("height") && ParseLength(attrs["height"], h);
    // A width that is present but unreadable is an error, as with "3em", unless it is a
    // percentage: "100%" counts as not given and leaves the side to the viewBox.
    if (attrs.count("width") && !hasW && attrs["width"].find('%') == std::string::npos) {
        problem = "the <svg> width \"" + attrs["width"] + "\" is not a length in px";
        return false;
    }
    if (attrs.count("height") && !hasH && attrs["height"].find('%') == std::string::npos) {
        problem = "the <svg> height \"" + attrs["height"] + "\" is not a length in px";
        return false;
    }
    // Each side falls back by itself and is not scaled to the other: width="200" with a viewBox of
    // 100 by 50 gives 200 by 50.
    if (!hasW) w = vw;
    if (!hasH) h = vh;
    if (w <= 0 || h <= 0) {
        problem = hasViewBox || hasW || hasH ? "the <svg> element's size is not usable"
                                             : "the <svg> element has neither width and height nor a viewBox";
        return false;
    }
    width = w;
    height = h;
    return true;
}

// The caller keeps ownership of `surface` and frees it, whether this succeeds or not.
bool ImageFile::FromSurface(SDL_Surface* surface, Bitmap& out, std::string& problem) {
    if (!surface) {
        problem = "no surface";
        return false;
    }
    // The SVG rasterizer already gives RGBA32: no converted copy of it is needed.
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        problem = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    // SDL requires the lock before `pixels` is read on surfaces that need one, such as RLE encoded
    // ones.
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    size_t row = size_t(out.width) * 4;
    // Flipped (surfaces are top down) and premultiplied in one pass over the pixels.
    for (int y = 0; y < out.height; ++y) {
        // Source rows are stepped by the pitch, which may include padding, while rows of the
        // bitmap are packed. With 4 rows, source row 0 lands in row 3.
        const std::uint8_t* s = src + size_t(y) * size_t(rgba->pitch);
        std::uint8_t* d = out.rgba.data() + size_t(out.height - 1 - y) * row;
        for (size_t i = 0; i < row; i += 4) {
            // RGBA32 names the order of bytes in memory, so alpha is the fourth byte on any
            // endianness. Opaque texels are copied as they are, since the formula below would
            // return them unchanged.
            unsigned a = s[i + 3];
            if (a == 255) {
                std::memcpy(d + i, s + i, 4);
            } else {
                // Adding 127 rounds the division to the nearest value: 200 at alpha 128 gives
                // (25600 + 127) / 255 = 100.
                d[i] = std::uint8_t((s[i] * a + 127) / 255);
                d[i + 1] = std::uint8_t((s[i + 1] * a + 127) / 255);
                d[i + 2] = std::uint8_t((s[i + 2] * a + 127) / 255);
                d[i + 3] = std::uint8_t(a);
            }
        }
    }
    SDL_UnlockSurface(rgba);
    // Only the converted copy belongs to this function; freeing `surface` itself would make the
    // caller's own free a second one.
    if (rgba != surface) SDL_FreeSurface(rgba);
    return true;
}

bool ImageFile::RasterizeSvg(const std::string& fullPath, int width, int height, Bitmap& out, std::string& problem) {
    std::string text;
    if (!ReadText(fullPath, text)) {
        problem = "the file is missing or cannot be read";
        return false;
    }
    return RasterizeSvgText(text, width, height, out, problem);
}

bool ImageFile::RasterizeSvgText(const std::string& text, int width, int height, Bitmap& out, std::string& problem) {
    // The stream reads straight from `text` without copying it, so the text must stay alive until
    // the stream is closed below.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    if (!rw) {
        problem = SDL_GetError();
        return false;
    }
    // Sizes of zero or less become 1, so the scaling and FitRaster below always work with positive
    // sizes.
    width = std::max(1, width), height = std::max(1, height);
    // The rasterizer keeps the document's proportions with the scale of the tighter side, so at
    // a size that is not an exact multiple of the document's the other side's last texels came
    // out half covered, and tiles laid side by side showed seams. Scaled to cover both sides
    // instead, the picture runs a fraction of a texel past one edge and is cut there.
    int askW = width, askH = height;
    float natW = 0, natH = 0;
    std::string ignored;
    if (SvgNaturalSize(text, natW, natH, ignored) && natW > 0 && natH > 0) {
        // For a 100 by 50 document asked for at 33 by 17, the scales are 0.33 and 0.34. The larger
        // wins, so 34 by 17 is rasterized and FitRaster cuts one column.
        double cover = std::max(double(width) / natW, double(height) / natH);
        // The small subtraction keeps a rounding error from adding a texel: a product of
        // 64.0000001 stays 64 instead of becoming 65.
        askW = std::max(width, int(std::ceil(natW * cover - 1e-3)));
        askH = std::max(height, int(std::ceil(natH * cover - 1e-3)));
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, askW, askH);
    // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here, before the result is
    // tested, to cover failure as well.
    SDL_RWclose(rw);
    if (!s) {
        problem = std::string("cannot be rasterized as SVG: ") + IMG_GetError();
        return false;
    }
    bool ok = FromSurface(s, out, problem);
    SDL_FreeSurface(s);
    if (ok && (out.width != width || out.height != height)) out = FitRaster(std::move(out), width, height);
    return ok;
}

Bitmap ImageFile::FitRaster(Bitmap raster, int width, int height) {
    // The rasterizer rounds its size up, and a picture scaled to cover both sides runs past one
    // of them: what lies beyond the size asked for is cut (the bottom rows, as rows run bottom
    // up, and the right columns). A raster too small is resampled. The size must be exactly the one
    // asked for: the atlas places and the raster cache keys by it.
    if (raster.width >= width && raster.height >= height) {
        Bitmap cut;
        cut.width = width;
        cut.height = height;
        cut.rgba.resize(size_t(width) * size_t(height) * 4);
        // Row 0 is the bottom one, so starting `skip` rows up drops the bottom rows and keeps the
        // top: 18 rows cut to 17 copy rows 1 to 17.
        int skip = raster.height - height;
        for (int y = 0; y < height; ++y)
            std::memcpy(cut.at(0, y), raster.at(0, y + skip), size_t(width) * 4);
        return cut;
    }
    return Resample(raster, width, height);
}

bool ImageFile::DecodeRaster(const std::string& fullPath, Bitmap& out, std::string& problem) {
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!rw) {
        problem = "the file is missing or cannot be read";
        return false;
    }
    // The 1 hands the stream over to SDL_image, which closes it on failure too; closing it here
    // would be a second close.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        problem = std::string("cannot be decoded as an image: ") + IMG_GetError();
        return false;
    }
    bool ok = FromSurface(s, out, problem);
    SDL_FreeSurface(s);
    return ok;
}

// Reads only the first 24 bytes, so success vouches for the header and not for the pixel data
// after it.
bool ImageFile::PngSize(const std::string& fullPath, int& width, int& height, std::string& problem) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        problem = "the file is missing or cannot be read";
        return false;
    }
    // Signature, then the IHDR chunk: length, type, width and height big-endian.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != std::streamsize(sizeof h) || std::memcmp(h, kSignature, 8) != 0 ||
        std::memcmp(h + 12, "IHDR", 4) != 0) {
        problem = "cannot be decoded as an image: not a PNG file (no PNG signature and header)";
        return false;
    }
    // Assembled byte by byte, so the result does not depend on the machine's byte order: 00 00 01
    // 00 gives 256.
    auto be32 = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) | (std::uint32_t(h[at + 2]) << 8) |
               std::uint32_t(h[at + 3]);
    };
    std::uint32_t w = be32(16), hh = be32(20);
    // The upper bound of 1048576 a side also guarantees that the casts to int below cannot
    // overflow.
    if (w == 0 || hh == 0 || w > 1u << 20 || hh > 1u << 20) {
        problem = "cannot be decoded as an image: the PNG header gives a size of " + std::to_string(w) + " x " +
                  std::to_string(hh);
        return false;
    }
    width = int(w);
    height = int(hh);
    return true;
}

// Works in place and expects straight alpha. It must run once per image, and not on what
// FromSurface filled: a second pass would darken 200 at alpha 128 from 100 to 50.
void ImageFile::Premultiply(Bitmap& image) {
    std::uint8_t* p = image.rgba.data();
    for (size_t i = 0, n = image.rgba.size(); i < n; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        p[i] = std::uint8_t((p[i] * a + 127) / 255);
        p[i + 1] = std::uint8_t((p[i + 1] * a + 127) / 255);
        p[i + 2] = std::uint8_t((p[i + 2] * a + 127) / 255);
    }
}

// Bilinear: each result blends up to four neighbouring texels. Blending premultiplied values keeps
// the colour of fully transparent texels from bleeding into the edges. An empty source returns
// early, as there is no texel to read.
Bitmap ImageFile::Resample(const Bitmap& src, int width, int height) {
    Bitmap dst;
    dst.width = std::max(1, width);
    dst.height = std::max(1, height);
    dst.rgba.resize(size_t(dst.width) * size_t(dst.height) * 4);
    if (src.empty()) return dst;
    float sx = float(src.width) / float(dst.width), sy = float(src.height) / float(dst.height);
    for (int y = 0; y < dst.height; ++y) {
        // The halves line up texel centres rather than corners, and the clamp repeats the edge
        // texels. Going from 2 rows to 4, row 0 maps to -0.25 and is held at 0, while row 1 maps
        // to 0.25 and takes three quarters of source row 0 and a quarter of row 1.
        float fy = std::clamp((float(y) + 0.5f) * sy - 0.5f, 0.f, float(src.height - 1));
        int y0 = int(fy), y1 = std::min(y0 + 1, src.height - 1);
        float ty = fy - float(y0);
        for (int x = 0; x < dst.width; ++x) {
            float fx = std::clamp((float(x) + 0.5f) * sx - 0.5f, 0.f, float(src.width - 1));
            int x0 = int(fx), x1 = std::min(x0 + 1, src.width - 1);
            float tx = fx - float(x0);
            std::uint8_t* d = dst.at(x, y);
            for (int c = 0; c < 4; ++c) {
                // `y1` is the upper neighbour because rows run bottom up; on the last row it
                // equals `y0`, so the read stays inside the image.
                float top = src.at(x0, y1)[c] * (1 - tx) + src.at(x1, y1)[c] * tx;
                float bottom = src.at(x0, y0)[c] * (1 - tx) + src.at(x1, y0)[c] * tx;
                d[c] = std::uint8_t(std::lround(bottom * (1 - ty) + top * ty));
            }
        }
    }
    return dst;
}

}  // namespace eng
