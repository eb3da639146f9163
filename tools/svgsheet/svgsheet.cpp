// svgsheet: loads every sprite SVG with the game's loader (SDL2_image's IMG_LoadSizedSVG_RW),
// reports the ones that fail or use features the rasterizer ignores, checks the sidecar JSON
// files, measures the seams of tileable strips, and writes one labelled contact sheet per group.
//
//   svgsheet [--root assets/sprites] [--out build/svgsheet] [--ppu 50] [--group NAME]...
//            [--png DIR]   (also write every sprite at its full size, one PNG each)
//            [--edges]     (list sprites whose drawing touches the canvas border: clipped art?)
//
// Names ending in "_tile" are drawn twice side by side and checked for a horizontal seam, names
// ending in "_vtile" twice on top of each other. Sprites with a "border" sidecar are also drawn
// nine-sliced at a larger size. The pivot is marked with a magenta cross.

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "font5x7.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path root = "assets/sprites";
    fs::path out = "build/svgsheet";
    fs::path pngDir;
    double ppu = 50.0;  // sheet pixels per world unit
    // Longest side in pixels a sprite may have on the sheet; main shrinks larger ones to it and
    // keeps their proportions.
    int maxCell = 1100;
    std::vector<std::string> groups;
    bool edges = false;  // also list sprites whose drawing touches the canvas border
};

// The defaults stand for a sprite without a JSON file. The pivot is a fraction of the size with y
// counted up from the bottom, and the border is in natural pixels in the order left, bottom,
// right, top.
struct Sidecar {
    bool present = false;
    bool valid = true;
    std::string error;
    double pixelsPerUnit = 100.0;
    std::optional<std::pair<double, double>> pivot;
    std::optional<std::array<double, 4>> border;
};

// The size and the sidecar mean something only when ok is true. main owns sheetImage and frees it
// once the group's sheet is written.
struct Sprite {
    std::string group;
    std::string name;
    fs::path path;
    int w = 0, h = 0;  // natural size in px
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    Sidecar side;
    SDL_Surface* sheetImage = nullptr;  // rasterized at the sheet's scale
};

// Packs a colour as 0xAARRGGBB, the layout of SDL_PIXELFORMAT_ARGB8888 that the sheet uses, so the
// result goes straight to SDL_FillRect. Rgba(255, 0, 200) gives 0xFFFF00C8.
constexpr Uint32 Rgba(Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
    return (Uint32(a) << 24) | (Uint32(r) << 16) | (Uint32(g) << 8) | Uint32(b);
}

// A file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The leading underscore in the suffixes matters: "rope_vtile" does not end in "_tile", since its
// last five characters are "vtile", so a name is a horizontal tile or a vertical one but not both.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Searches the raw text and does not parse the XML, so a match inside an XML comment counts too.
// An entry of the table is reported at most once per file, however often it occurs.
std::vector<std::string> ScanUnsupported(const std::string& text) {
    static const std::pair<const char*, const char*> kBad[] = {
        {"<text", "text is not rasterized"},
        {"<filter", "filters are ignored"},
        {"filter=", "filters are ignored"},
        {"<clipPath", "clip paths are ignored"},
        {"clip-path", "clip paths are ignored"},
        {"<mask", "masks are ignored"},
        {"<pattern", "patterns are ignored"},
        {"<use", "<use> is not resolved"},
        {"<style", "style sheets are ignored"},
        {"<image", "embedded images are ignored"},
        {"<marker", "markers are ignored"},
    };
    std::vector<std::string> out;
    for (const auto& [needle, why] : kBad)
        if (text.find(needle) != std::string::npos) out.push_back(std::string(needle) + ": " + why);
    // Gradients in bounding-box units: the rasterizer reads plain numbers as pixels, so a
    // fraction like x2="1" gives a one-pixel ramp. Percentages are read as fractions of the box.
    static const std::regex grad(R"(<(linear|radial)Gradient\b[^>]*>)");
    // The closing quote must follow the number directly, so x2="1" matches while x2="100%" does
    // not.
    static const std::regex plain(R"(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="\s*-?[0-9.]+\s*")");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), grad); it != std::sregex_iterator(); ++it) {
        std::string tag = it->str();
        // With userSpaceOnUse the coordinates really are pixels, so plain numbers are right there.
        if (tag.find("userSpaceOnUse") != std::string::npos) continue;
        if (std::regex_search(tag, plain)) {
            out.push_back("bounding-box gradient with plain numbers (read as pixels; use %)");
            // One warning per file is enough, even if several gradients have plain numbers.
            break;
        }
    }
    return out;
}

// Looks for the JSON next to the sprite under the full file name plus ".json", as in hat.svg.json.
// Parse errors and broken rules both throw and end in the one handler below, which keeps the first
// message. w and h are the natural size, needed to judge the border.
Sidecar ReadSidecar(const fs::path& svg, int w, int h) {
    Sidecar s;
    fs::path p = svg;
    p += ".json";
    if (!fs::exists(p)) return s;
    s.present = true;
    try {
        nlohmann::json j = nlohmann::json::parse(ReadFile(p));
        // Rejecting unknown keys makes a misspelt one show up as a warning instead of quietly
        // leaving the default in force.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "pixelsPerUnit" && it.key() != "pivot" && it.key() != "border")
                throw std::runtime_error("unknown key \"" + it.key() + "\"");
        if (j.contains("pixelsPerUnit")) s.pixelsPerUnit = j["pixelsPerUnit"].get<double>();
        // Sizes are later divided by this value, both for the label and for the sheet scale.
        if (s.pixelsPerUnit <= 0) throw std::runtime_error("pixelsPerUnit must be positive");
        if (j.contains("pivot")) {
            auto v = j["pivot"].get<std::vector<double>>();
            if (v.size() != 2) throw std::runtime_error("pivot needs two numbers");
            if (v[0] < 0 || v[0] > 1 || v[1] < 0 || v[1] > 1)
                throw std::runtime_error("pivot outside 0..1");
            s.pivot = std::make_pair(v[0], v[1]);
        }
        if (j.contains("border")) {
            auto v = j["border"].get<std::vector<double>>();
            if (v.size() != 4) throw std::runtime_error("border needs four numbers");
            for (double b : v)
                if (b < 0) throw std::runtime_error("negative border");
            // Left plus right must stay below the width, and bottom plus top below the height. A
            // sprite 100 px wide with 50 on each side is refused, because the nine-slice would
            // have no middle to stretch.
            if (v[0] + v[2] >= w || v[1] + v[3] >= h)
                throw std::runtime_error("border leaves no centre");
            s.border = std::array<double, 4>{v[0], v[1], v[2], v[3]};
        }
    } catch (const std::exception& e) {
        // A bad sidecar does not fail the sprite: main turns the message into a warning and still
        // draws it, with the values read before the error.
        s.valid = false;
        s.error = e.what();
    }
    return s;
}

// Rasterizes the SVG at the given size, or at its natural size when both are 0. The stream reads
// straight from bytes, which must stay alive during the call, and it is closed here because the
// loader leaves it open. The caller owns the returned surface; null means failure.
SDL_Surface* LoadSvg(const std::string& bytes, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    // PixelAt reads whole 32-bit values and relies on this format.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return conv;
}

// The pitch is in bytes and can include padding, so the row step is pitch / 4 and not the width. x
// and y must lie inside the surface.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// Mean difference per channel (0..255) between the first and last column (or row).
double SeamDifference(SDL_Surface* s, bool horizontal) {
    // A horizontal strip is compared down its height, a vertical one across its width.
    int n = horizontal ? s->h : s->w;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        Uint32 a = horizontal ? PixelAt(s, 0, i) : PixelAt(s, i, 0);
        Uint32 b = horizontal ? PixelAt(s, s->w - 1, i) : PixelAt(s, i, s->h - 1);
        // All four channels count, alpha included. If one of two rows differs by 40 in each
        // channel, the sum is 160 and the mean 160 / 8 = 20.
        for (int c = 0; c < 4; ++c) sum += std::abs(int((a >> (8 * c)) & 255) - int((b >> (8 * c)) & 255));
    }
    return n ? sum / (n * 4.0) : 0.0;
}

// SDL clips the rectangle to the surface, so marks that stick out past the sheet need no check by
// the caller.
void FillRect(SDL_Surface* dst, int x, int y, int w, int h, Uint32 c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(dst, &r, c);
}

// Paints each '#' of a 5x7 glyph as a square of scale pixels and returns the width used. A
// character without a glyph leaves a blank of the same width.
int DrawText(SDL_Surface* dst, int x, int y, const std::string& text, Uint32 color, int scale = 2) {
    int cx = x;
    for (char ch : text) {
        if (const svgsheet::Glyph* g = svgsheet::FindGlyph(ch)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#') FillRect(dst, cx + col * scale, y + row * scale, scale, scale, color);
        }
        // Five columns plus one blank. TextWidth uses the same step, so change the two together:
        // "FAILED" at scale 3 takes 6 * 6 * 3 = 108 pixels.
        cx += 6 * scale;
    }
    return cx - x;
}

int TextWidth(const std::string& text, int scale = 2) { return static_cast<int>(text.size()) * 6 * scale; }

// Backdrop that makes transparent areas visible. The last square of a row or column is cut to fit:
// a width of 30 gives 12, 12 and 6.
void Checkerboard(SDL_Surface* dst, int x, int y, int w, int h) {
    const int k = 12;
    for (int j = 0; j < h; j += k)
        for (int i = 0; i < w; i += k) {
            bool dark = ((i / k) + (j / k)) % 2;
            FillRect(dst, x + i, y + j, std::min(k, w - i), std::min(k, h - j),
                     dark ? Rgba(150, 158, 170) : Rgba(186, 194, 204));
        }
}

// Scales only when the sizes differ, and blends so the checkerboard shows through. dstRect is
// taken by value because SDL writes the clipped rectangle back into it.
void Blit(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect dstRect) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    if (srcRect && (srcRect->w != dstRect.w || srcRect->h != dstRect.h))
        SDL_BlitScaled(src, srcRect, dst, &dstRect);
    else if (!srcRect && (src->w != dstRect.w || src->h != dstRect.h))
        SDL_BlitScaled(src, nullptr, dst, &dstRect);
    else
        SDL_BlitSurface(src, srcRect, dst, &dstRect);
}

// Draws src nine-sliced into dst rect; border in src pixels (left, bottom, right, top).
void BlitNineSlice(SDL_Surface* src, const std::array<int, 4>& b, SDL_Surface* dst, SDL_Rect d) {
    // Corners keep their size, edges stretch along one axis and the centre along both. The four
    // cut lines per axis bound three slices: a source 100 wide with 20 on both sides is cut at 0,
    // 20, 80 and 100, and in a target 200 wide these land at 0, 20, 180 and 200. Rows run from the
    // top, so T comes first although the border lists the bottom before it.
    int L = b[0], B = b[1], R = b[2], T = b[3];
    int sx[4] = {0, L, src->w - R, src->w};
    int sy[4] = {0, T, src->h - B, src->h};
    int dx[4] = {d.x, d.x + L, d.x + d.w - R, d.x + d.w};
    int dy[4] = {d.y, d.y + T, d.y + d.h - B, d.y + d.h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_Rect t{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // A border of 0 gives an empty slice, which is skipped.
            if (s.w > 0 && s.h > 0 && t.w > 0 && t.h > 0) Blit(src, &s, dst, t);
        }
}

// Points into main's sprite list, which must not grow or be reordered while cells exist.
struct Cell {
    Sprite* sprite;
    int w, h;  // drawing area (without label)
};

constexpr int kPad = 14;
// Room for the two label lines under a drawing: they start 4 and 22 pixels below it and are 14
// high, so they end at 36.
constexpr int kLabelH = 40;

// Must reserve the space that DrawCell fills, so a change to the layout belongs in both. A
// bordered sprite of 50x40 gets 50 + 14 + 120 = 184 by 60 before the label is considered.
Cell MeasureCell(Sprite& s) {
    if (!s.ok || !s.sheetImage) return {&s, 160, 60};
    int w = s.sheetImage->w, h = s.sheetImage->h;
    if (EndsWith(s.name, "_tile")) w *= 2;
    if (EndsWith(s.name, "_vtile")) h *= 2;
    if (s.side.border) w = w + kPad + std::max(w * 2, 120);
    if (s.side.border) h = std::max(h, static_cast<int>(h * 1.5));
    // The sample text stands for a long size line: 27 characters of 12 pixels make 324, the least
    // width of a cell that loaded.
    int labelW = std::max(TextWidth(s.name), TextWidth("0000X0000 PX  00.00X00.00 U"));
    return {&s, std::max(w, labelW), h};
}

// x and y are the top left of the drawing area, and the labels go below it. The order is backdrop,
// sprite, frame, then pivot and border marks, so that the marks stay visible on top of the art.
void DrawCell(SDL_Surface* sheet, const Cell& c, int x, int y) {
    Sprite& s = *c.sprite;
    Uint32 ink = Rgba(30, 30, 40);
    if (!s.ok || !s.sheetImage) {
        FillRect(sheet, x, y, c.w, c.h, Rgba(255, 220, 220));
        DrawText(sheet, x + 8, y + 8, "FAILED", Rgba(200, 0, 0), 3);
        DrawText(sheet, x, y + c.h + 6, s.name, Rgba(200, 0, 0));
        return;
    }
    SDL_Surface* img = s.sheetImage;
    int reps = 1;
    bool htile = EndsWith(s.name, "_tile"), vtile = EndsWith(s.name, "_vtile");
    if (htile || vtile) reps = 2;
    int areaW = img->w * (htile ? 2 : 1), areaH = img->h * (vtile ? 2 : 1);
    Checkerboard(sheet, x, y, areaW, areaH);
    for (int r = 0; r < reps; ++r) {
        SDL_Rect d{x + (htile ? r * img->w : 0), y + (vtile ? r * img->h : 0), img->w, img->h};
        Blit(img, nullptr, sheet, d);
    }
    // bounds
    Uint32 frame = Rgba(90, 90, 110);
    FillRect(sheet, x, y, areaW, 1, frame);
    FillRect(sheet, x, y + areaH - 1, areaW, 1, frame);
    FillRect(sheet, x, y, 1, areaH, frame);
    FillRect(sheet, x + areaW - 1, y, 1, areaH, frame);
    // Taken from the real image and not from the ppu option, because main may have shrunk the
    // sprite to maxCell.
    double k = double(img->w) / s.w;  // sheet px per natural px
    if (s.side.pivot) {
        // Surface rows run downwards while the pivot's y runs upwards, hence 1 - y. A pivot of
        // (0.5, 0) on a 100x80 image lands at (50, 80), the middle of the bottom edge.
        int px = x + int(std::lround(s.side.pivot->first * img->w));
        int py = y + int(std::lround((1.0 - s.side.pivot->second) * img->h));
        Uint32 m = Rgba(255, 0, 200);
        FillRect(sheet, px - 7, py - 1, 15, 3, m);
        FillRect(sheet, px - 1, py - 7, 3, 15, m);
    }
    if (s.side.border) {
        const auto& b = *s.side.border;
        Uint32 cy = Rgba(0, 200, 230);
        // The guides and the nine-slice share these truncated values, so the dashes show exactly
        // where the image is cut. At k = 0.5 a border of 15 becomes 7.
        int l = int(b[0] * k), bo = int(b[1] * k), r = int(b[2] * k), t = int(b[3] * k);
        // Dashes of 3 pixels with gaps of 3.
        for (int i = 0; i < img->h; i += 6) {
            FillRect(sheet, x + l, y + i, 1, 3, cy);
            FillRect(sheet, x + img->w - r, y + i, 1, 3, cy);
        }
        for (int i = 0; i < img->w; i += 6) {
            FillRect(sheet, x + i, y + t, 3, 1, cy);
            FillRect(sheet, x + i, y + img->h - bo, 3, 1, cy);
        }
        int nx = x + img->w + kPad;
        // The same size as in MeasureCell, which reserved the space to the right of the sprite.
        int nw = std::max(img->w * 2, 120), nh = std::max(img->h, int(img->h * 1.5));
        Checkerboard(sheet, nx, y, nw, nh);
        BlitNineSlice(img, {l, bo, r, t}, sheet, SDL_Rect{nx, y, nw, nh});
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "%dX%d PX  %.2fX%.2f U", s.w, s.h, s.w / s.side.pixelsPerUnit,
                  s.h / s.side.pixelsPerUnit);
    // An orange name marks a sprite with warnings; the texts themselves are printed by main.
    DrawText(sheet, x, y + c.h + 4, s.name, s.warnings.empty() ? ink : Rgba(190, 90, 0));
    DrawText(sheet, x, y + c.h + 22, buf, Rgba(80, 80, 100));
}

// Places the cells first and creates the surface afterwards, since the sheet's size is known only
// once the last row is filled.
bool WriteSheet(const std::string& group, std::vector<Sprite*>& sprites, const Options& opt) {
    std::vector<Cell> cells;
    for (Sprite* s : sprites) cells.push_back(MeasureCell(*s));
    const int maxW = 2400;
    // shelf packing
    struct Placed { Cell c; int x, y; };
    std::vector<Placed> placed;
    // The first row starts at 60 to clear the title, which is drawn at 16 and is 21 pixels high.
    int x = kPad, y = 60, rowH = 0, sheetW = 0;
    for (const Cell& c : cells) {
        // The second test keeps a cell wider than the limit from leaving an empty row behind; it
        // gets its own row and the sheet widens to hold it. With cells 1000 wide, x goes 14, 1042,
        // 2070, and the third cell wraps.
        if (x + c.w + kPad > maxW && x > kPad) {
            x = kPad;
            y += rowH + kLabelH + kPad;
            rowH = 0;
        }
        placed.push_back({c, x, y});
        x += c.w + kPad * 2;
        rowH = std::max(rowH, c.h);
        sheetW = std::max(sheetW, x);
    }
    int sheetH = y + rowH + kLabelH + kPad;
    sheetW = std::max(sheetW, 400);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) return false;
    SDL_FillRect(sheet, nullptr, Rgba(250, 250, 252));
    char title[128];
    std::snprintf(title, sizeof title, "%s  (%zu SPRITES, %.0f PX PER UNIT)", group.c_str(), sprites.size(), opt.ppu);
    DrawText(sheet, kPad, 16, title, Rgba(20, 20, 30), 3);
    for (const Placed& p : placed) DrawCell(sheet, p.c, p.x, p.y);
    fs::create_directories(opt.out);
    fs::path file = opt.out / (group + ".png");
    bool ok = IMG_SavePNG(sheet, file.string().c_str()) == 0;
    SDL_FreeSurface(sheet);
    if (ok) std::printf("wrote %s (%dx%d)\n", file.string().c_str(), sheetW, sheetH);
    else std::printf("could not write %s: %s\n", file.string().c_str(), IMG_GetError());
    return ok;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: svgsheet [--root DIR] [--out DIR] [--ppu N] [--group NAME]... [--png DIR] [--edges]\n");
    return 2;
}

}  // namespace

// Collects the sprites by group, then checks, rasterizes and draws one group at a time. The exit
// code is 0 when every sprite loaded, 1 when one failed or SDL did not start, and 2 for bad
// arguments or a missing sprite folder. Warnings do not change it.
int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument. At the end of the list it returns null, so the
        // condition fails and the chain falls through to Usage.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--root" && (v = next())) opt.root = v;
        else if (a == "--out" && (v = next())) opt.out = v;
        else if (a == "--png" && (v = next())) opt.pngDir = v;
        else if (a == "--ppu" && (v = next())) opt.ppu = std::atof(v);
        else if (a == "--group" && (v = next())) opt.groups.push_back(v);
        else if (a == "--edges") opt.edges = true;
        else return Usage();
    }
    // This also catches text that is not a number, for which atof returns 0.
    if (opt.ppu <= 0) return Usage();
    if (!fs::is_directory(opt.root)) {
        std::fprintf(stderr, "no sprite folder at %s\n", opt.root.string().c_str());
        return 2;
    }
    // The hint has to come before SDL_Init. Drawing happens on surfaces in memory, so no window or
    // display is needed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    // The map puts groups in name order, while the directory iterator promises no order.
    std::map<std::string, std::vector<Sprite>> groups;
    for (const auto& dir : fs::directory_iterator(opt.root)) {
        if (!dir.is_directory()) continue;
        std::string g = dir.path().filename().string();
        if (!opt.groups.empty() && std::find(opt.groups.begin(), opt.groups.end(), g) == opt.groups.end())
            continue;
        for (const auto& f : fs::directory_iterator(dir.path()))
            if (f.is_regular_file() && f.path().extension() == ".svg") {
                Sprite s;
                s.group = g;
                s.name = f.path().stem().string();
                s.path = f.path();
                groups[g].push_back(std::move(s));
            }
    }
    int total = 0, failed = 0, warned = 0;
    for (auto& [g, list] : groups) {
        // Sorting keeps the sheet's layout the same from run to run. It must come before the
        // pointers below are taken.
        std::sort(list.begin(), list.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
        std::vector<Sprite*> ptrs;
        for (Sprite& s : list) {
            ++total;
            std::string bytes = ReadFile(s.path);
            s.warnings = ScanUnsupported(bytes);
            // The first pass at natural size serves the checks and the PNG export. The sheet gets
            // a second rasterization at its own scale, which is sharper than resizing pixels.
            SDL_Surface* full = LoadSvg(bytes, 0, 0);
            if (!full || full->w <= 0 || full->h <= 0) {
                s.error = full ? "empty image" : IMG_GetError();
                if (full) SDL_FreeSurface(full);
            } else {
                s.ok = true;
                s.w = full->w;
                s.h = full->h;
                // Needs the natural size set just above to check the border.
                s.side = ReadSidecar(s.path, s.w, s.h);
                if (!s.side.valid) s.warnings.push_back("sidecar: " + s.side.error);
                bool htile = EndsWith(s.name, "_tile"), vtile = EndsWith(s.name, "_vtile");
                if (htile || vtile) {
                    double d = SeamDifference(full, htile);
                    if (d > 10.0) {
                        char buf[80];
                        std::snprintf(buf, sizeof buf, "seam difference %.1f", d);
                        s.warnings.push_back(buf);
                    }
                }
                // transparent-only images are a likely mistake
                bool anyPixel = false;
                // The break leaves only the inner loop, so the outer one tests the flag as well.
                for (int yy = 0; yy < full->h && !anyPixel; ++yy)
                    for (int xx = 0; xx < full->w; ++xx)
                        if (PixelAt(full, xx, yy) >> 24) { anyPixel = true; break; }
                if (!anyPixel) s.warnings.push_back("nothing visible");
                // Tiles are meant to run up to the canvas edge, so they are left out.
                if (opt.edges && !htile && !vtile) {
                    // opaque pixels on the outermost rows or columns hint at a drawing cut by the canvas
                    std::string sides;
                    // Faint antialiased pixels, with alpha up to 128, do not count as touching.
                    auto opaque = [&](int x, int y) { return (PixelAt(full, x, y) >> 24) > 128; };
                    bool top = false, bottom = false, left = false, right = false;
                    for (int xx = 0; xx < full->w; ++xx) {
                        top = top || opaque(xx, 0);
                        bottom = bottom || opaque(xx, full->h - 1);
                    }
                    for (int yy = 0; yy < full->h; ++yy) {
                        left = left || opaque(0, yy);
                        right = right || opaque(full->w - 1, yy);
                    }
                    if (top) sides += " top";
                    if (bottom) sides += " bottom";
                    if (left) sides += " left";
                    if (right) sides += " right";
                    if (!sides.empty()) std::printf("     edge: %s/%s touches%s\n", g.c_str(), s.name.c_str(), sides.c_str());
                }
                if (!opt.pngDir.empty()) {
                    fs::create_directories(opt.pngDir / g);
                    IMG_SavePNG(full, (opt.pngDir / g / (s.name + ".png")).string().c_str());
                }
                // At 50 sheet pixels per unit and 100 sprite pixels per unit, k is 0.5, so
                // 3000x1000 becomes 1500x500 and is then shrunk to about 1100x366. Each side stays
                // at least 1, because 0 would ask the loader for the natural size.
                double k = opt.ppu / s.side.pixelsPerUnit;
                int sw = std::max(1, int(std::lround(s.w * k))), sh = std::max(1, int(std::lround(s.h * k)));
                int limit = opt.maxCell;
                if (std::max(sw, sh) > limit) {
                    double f = double(limit) / std::max(sw, sh);
                    sw = std::max(1, int(sw * f));
                    sh = std::max(1, int(sh * f));
                }
                s.sheetImage = LoadSvg(bytes, sw, sh);
                SDL_FreeSurface(full);
            }
            if (!s.ok) {
                ++failed;
                std::printf("FAIL %s/%s: %s\n", g.c_str(), s.name.c_str(), s.error.c_str());
            } else {
                std::printf("ok   %s/%s %dx%d px%s%s\n", g.c_str(), s.name.c_str(), s.w, s.h,
                            s.side.present ? " +json" : "", s.warnings.empty() ? "" : "  WARN");
            }
            for (const auto& w : s.warnings) std::printf("     warning: %s\n", w.c_str());
            // Counts sprites with warnings, not the warnings themselves.
            if (!s.warnings.empty()) ++warned;
            ptrs.push_back(&s);
        }
        WriteSheet(g, ptrs, opt);
        // Only now can the images go, since the cells drawn by WriteSheet refer to them.
        for (Sprite& s : list)
            if (s.sheetImage) SDL_FreeSurface(s.sheetImage);
    }
    std::printf("%d sprites, %d failed to load, %d with warnings\n", total, failed, warned);
    IMG_Quit();
    SDL_Quit();
    return failed ? 1 : 0;
}
