/*
 * Turns a font file into measured and rendered lines of text, borrowing other fonts for characters
 * it lacks. Open reads the file into memory, opens one face and follows the optional sidecar file
 * to a fallback; AtSize later opens further faces over the same buffer. MeasureLine and RenderLine
 * both split a line with Runs, so measured and drawn widths rest on the same choice of faces. The
 * byte buffer has to stay unchanged while a face is open on it.
 */
#include "platform/text/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/Debug.h"
#include "platform/FieldJson.h"
#include "platform/Resources.h"
#include "platform/text/Utf8.h"

namespace eng {

namespace {
// Starts at 1, so the default id_ of 0 never belongs to a font that Open returned.
unsigned long long g_nextFontId = 1;
constexpr int kMaxChain = 4;

// The stream reads `bytes` in place without copying them, so the buffer must outlive the face.
TTF_Font* OpenFace(const std::vector<unsigned char>& bytes, int size) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    // The 1 hands the stream to SDL_ttf, which closes it together with the face, or at once when
    // opening fails.
    TTF_Font* f = TTF_OpenFontRW(rw, 1, size);
    // Labels arrive already in visual order (Arabic is shaped beforehand), so glyphs always run
    // left to right; this keeps the text shaper inside SDL_ttf from reordering them again.
    if (f) TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    return f;
}

// Paths being opened right now, so fallback files that name each other fail instead of recursing.
std::set<std::string>& Opening() {
    static std::set<std::string> s;
    return s;
}

// Returns true with `out` untouched when there is no sidecar or its fallback is absent or null. A
// LoadError, from an unknown field as much as from a fallback that will not load, becomes false
// plus its message.
bool ReadFallback(const std::string& fullPath, const std::string& assetPath, std::shared_ptr<Font>& out,
                  std::string& error) {
    const std::string sidecar = fullPath + ".json";
    if (!std::filesystem::exists(sidecar)) return true;
    try {
        Json j = ReadJsonFile(sidecar, assetPath + ".json");
        for (auto& [k, v] : j.items())
            if (k != "fallback") throw LoadError(assetPath + ".json", "", k, "no such field");
        auto it = j.find("fallback");
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) throw LoadError(assetPath + ".json", "", "fallback", "expected a font path");
        std::string path = it->get<std::string>();
        // If A names B and B names A, A is still in the set when B's sidecar is read, so B fails
        // here instead of opening A again.
        if (Opening().count(path)) throw LoadError(assetPath + ".json", "", "fallback", "\"" + path + "\" is already being opened: the fallbacks form a loop");
        std::string inner;
        auto p = Resources::LoadAsset(typeid(Font), path, inner);
        if (!p) throw LoadError(assetPath + ".json", "", "fallback", inner);
        out = std::static_pointer_cast<Font>(p);
        return true;
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
}
}  // namespace

bool Font::InitLibrary(std::string& error) {
    // SDL_ttf counts its starts, so returning early keeps that count from growing with each font
    // opened.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    return true;
}

std::shared_ptr<Font> Font::Open(const std::string& fullPath, const std::string& assetPath, std::string& error) {
    if (!InitLibrary(error)) return nullptr;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "font file \"" + assetPath + "\" not found";
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->assetPath_ = assetPath;
    // Open one size now so a broken file fails where it is named, not when a label first draws.
    TTF_Font* face = OpenFace(font->bytes_, 16);
    if (!face) {
        error = "\"" + assetPath + "\" is not a font SDL_ttf can read: " + TTF_GetError();
        return nullptr;
    }
    // Stored before the fallback is read, so the destructor closes this face if that later step
    // fails.
    font->sizes_.emplace(16, face);
    font->id_ = g_nextFontId++;
    Opening().insert(assetPath);
    bool ok = ReadFallback(fullPath, assetPath, font->fallback_, error);
    Opening().erase(assetPath);
    return ok ? font : nullptr;
}

void Font::RegisterLoader() {
    Resources::RegisterLoader<Font>([](const std::string& full, const std::string& asset, std::string& error) {
        return Open(full, asset, error);
    });
}

// This body runs before the members are destroyed, so bytes_ still exists while the faces that
// read it are closed.
Font::~Font() {
    // Faces cannot outlive the library; at program exit it may already be gone.
    if (TTF_WasInit() > 0)
        for (auto& [size, face] : sizes_) TTF_CloseFont(face);
}

TTF_Font* Font::AtSize(int pixelSize) {
    // Clamping before the lookup lets sizes 0 and 1 share one entry. A failed open is not stored,
    // so the next call tries again.
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = sizes_.find(pixelSize); it != sizes_.end()) return it->second;
    TTF_Font* face = OpenFace(bytes_, pixelSize);
    if (!face) {
        Debug::LogError(Format("Font \"{0}\" cannot be opened at size {1}: {2}", assetPath_, pixelSize, TTF_GetError()));
        return nullptr;
    }
    sizes_.emplace(pixelSize, face);
    return face;
}

// Walks the chain of `f` before changing anything. That chain may hold four fonts counting `f`
// itself; a fifth is refused just like a loop. A null `f` skips the walk and clears the fallback.
bool Font::SetFallback(std::shared_ptr<Font> f) {
    int depth = 0;
    for (Font* p = f.get(); p; p = p->fallback_.get())
        if (p == this || ++depth > kMaxChain) return false;
    fallback_ = std::move(f);
    return true;
}

// The multiplication makes order count: font 1 falling back to 2 gives 1000005, font 2 falling
// back to 1 gives 2000007. Without a fallback the result is the plain id. A new fallback changes
// the value, so texts cached under the old chain are no longer matched.
unsigned long long Font::chainId() const {
    unsigned long long h = id_;
    for (const Font* p = fallback_.get(); p; p = p->fallback_.get()) h = h * 1000003ull + p->id_;
    return h;
}

int Font::LineSkip(int pixelSize) {
    int skip = 0;
    for (Font* p = this; p; p = p->fallback_.get())
        if (TTF_Font* f = p->AtSize(pixelSize)) skip = std::max(skip, TTF_FontLineSkip(f));
    return skip;
}

// Ascent 20 with height 25 and ascent 15 with height 30 give 20 above and 15 below, so 35, more
// than either face needs alone.
int Font::LineHeight(int pixelSize) {
    // Above the shared baseline the tallest ascent, below it the deepest part of any face, so a
    // font without fallback keeps exactly its own height.
    int above = 0, below = 0;
    for (Font* p = this; p; p = p->fallback_.get())
        if (TTF_Font* f = p->AtSize(pixelSize)) {
            above = std::max(above, TTF_FontAscent(f));
            below = std::max(below, TTF_FontHeight(f) - TTF_FontAscent(f));
        }
    return above + below;
}

// The glyph test needs an open face, hence the size. A face that fails to open is passed over.
Font* Font::FaceFor(char32_t c, int pixelSize) {
    for (Font* p = this; p; p = p->fallback_.get())
        if (TTF_Font* f = p->AtSize(pixelSize); f && TTF_GlyphIsProvided32(f, Uint32(c))) return p;
    return this;  // no face has it: the first one draws its missing-glyph box
}

std::vector<Font::Run> Font::Runs(int pixelSize, std::string_view line) {
    std::vector<Run> runs;
    if (line.empty()) return runs;
    // Without a fallback the bytes go on undecoded; with one, malformed bytes have already become
    // U+FFFD before a face is picked.
    if (!fallback_) {
        runs.push_back({this, std::string(line)});
        return runs;
    }
    for (char32_t c : Utf8::Decode(line)) {
        // Spaces and marks stay with the run they sit in, so a fallback does not split words.
        bool neutral = c == U' ' || (c >= 0x064B && c <= 0x065F);
        // A neutral character at the very start has no run to join, so it picks a face like any
        // other.
        Font* face = neutral && !runs.empty() ? runs.back().font : FaceFor(c, pixelSize);
        if (runs.empty() || runs.back().font != face) runs.push_back({face, {}});
        Utf8::Append(runs.back().text, c);
    }
    return runs;
}

int Font::MeasureLine(int pixelSize, std::string_view line) {
    int total = 0;
    for (const Run& r : Runs(pixelSize, line)) {
        int w = 0, h = 0;
        // A run that has no face or cannot be measured adds nothing, just as RenderLine gives it
        // no width.
        if (TTF_Font* f = r.font->AtSize(pixelSize); f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

SDL_Surface* Font::RenderLine(int pixelSize, std::string_view line) {
    const SDL_Color white{255, 255, 255, 255};
    std::vector<Run> runs = Runs(pixelSize, line);
    if (runs.empty()) return nullptr;
    if (!fallback_) {
        TTF_Font* f = AtSize(pixelSize);
        return f ? TTF_RenderUTF8_Blended(f, runs[0].text.c_str(), white) : nullptr;
    }
    int ascent = 0;
    for (Font* p = this; p; p = p->fallback_.get())
        if (TTF_Font* f = p->AtSize(pixelSize)) ascent = std::max(ascent, TTF_FontAscent(f));
    // Kept index for index with `runs`, nulls included, because the drawing loop looks up each
    // part's font by position.
    std::vector<SDL_Surface*> parts;
    int width = 0;
    for (const Run& r : runs) {
        TTF_Font* f = r.font->AtSize(pixelSize);
        SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, r.text.c_str(), white) : nullptr;
        parts.push_back(s);
        if (s) width += s->w;
    }
    SDL_Surface* out =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, LineHeight(pixelSize)), 32, SDL_PIXELFORMAT_RGBA32)
                  : nullptr;
    // Runs even when `out` is null, since the parts still have to be freed. With a chain ascent of
    // 20, a run whose face has ascent 15 is drawn 5 pixels down, which matches the space
    // LineHeight reserves above the baseline.
    int x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        SDL_Surface* s = parts[i];
        if (!s) continue;
        if (out) {
            // Each run sits on the shared baseline, however tall its own face is.
            SDL_Rect dst{x, ascent - TTF_FontAscent(runs[i].font->AtSize(pixelSize)), s->w, s->h};
            // Blending onto the empty surface would darken soft edges: white at alpha 128 would
            // end up as mid grey at alpha 128. A plain copy keeps it white.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, nullptr, out, &dst);
        }
        x += s->w;
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace eng
