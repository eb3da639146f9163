#pragma once
// A font file as an asset ("fonts/NotoSans-Bold.ttf"). The file is read once; each pixel size
// is opened the first time a label asks for it and kept for the life of the asset.
//
// A font may name a fallback for the characters it lacks (the Arabic face has no Latin letters
// or brackets): in a file beside it, "<font file>.json" = {"fallback": "fonts/NotoSans-Regular.ttf"},
// or from code with SetFallback. Lines are then drawn in runs, each with the first face of the
// chain that has its glyphs, on a shared baseline.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace eng {

class Font {
public:
    /// Reads and checks the file (and its fallback file, if any); null and `error` naming
    /// `assetPath` when it is missing or is not a font.
    static std::shared_ptr<Font> Open(const std::string& fullPath, const std::string& assetPath, std::string& error);
    /// Makes "fonts/..." paths loadable through Resources and scene fields.
    static void RegisterLoader();
    /// Starts SDL_ttf once per program; false and `error` when it cannot.
    static bool InitLibrary(std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& assetPath() const { return assetPath_; }
    /// Unique for the life of the program (caches key on it, not on the address).
    unsigned long long fontId() const { return id_; }
    /// The face at `pixelSize` (clamped to 1..512), or null when the face cannot be opened.
    _TTF_Font* AtSize(int pixelSize);
    int openSizeCount() const { return int(sizes_.size()); }

    const std::shared_ptr<Font>& fallback() const { return fallback_; }
    /// False (and nothing changes) when `f` would make the chain loop.
    bool SetFallback(std::shared_ptr<Font> f);
    /// Identifies this font together with its fallbacks, for cache keys.
    unsigned long long chainId() const;

    /// Pixels between the tops of two lines, and the height of one line, over the whole chain.
    int LineSkip(int pixelSize);
    int LineHeight(int pixelSize);
    /// Width in pixels of one line of UTF-8 text.
    int MeasureLine(int pixelSize, std::string_view line);
    /// One line drawn in white with coverage in alpha, LineHeight pixels high when a fallback
    /// is involved; null for an empty line or when nothing can be drawn. The caller frees it.
    SDL_Surface* RenderLine(int pixelSize, std::string_view line);

private:
    struct Run {
        Font* font;
        std::string text;
    };
    Font() = default;
    std::vector<Run> Runs(int pixelSize, std::string_view line);
    Font* FaceFor(char32_t c, int pixelSize);

    std::string assetPath_;
    std::vector<unsigned char> bytes_;  // the faces read from this buffer
    std::map<int, _TTF_Font*> sizes_;
    std::shared_ptr<Font> fallback_;
    unsigned long long id_ = 0;
};

}  // namespace eng
