#pragma once
// A texture whose pixels are held in memory as an SDL surface: text rendered by the text cache,
// and pictures loaded from files until the renderer's sprites take that role.
#include <memory>
#include <string>

#include "platform/ui/TextureSource.h"

namespace eng {

class SurfaceTexture : public TextureSource {
public:
    /// Takes ownership of `surface` (converted to RGBA bytes when it is in another format).
    /// Null when `surface` is null or cannot be converted.
    static std::shared_ptr<SurfaceTexture> Adopt(SDL_Surface* surface);
    /// A picture file (PNG, SVG, BMP, ...); null and `error` when it cannot be read.
    static std::shared_ptr<SurfaceTexture> Load(const std::string& fullPath, const std::string& assetPath,
                                                std::string& error);
    /// A blank picture of one colour (placeholders and tests).
    static std::shared_ptr<SurfaceTexture> Solid(int width, int height, Color color = Color::white());

    ~SurfaceTexture() override;

    int width() const override;
    int height() const override;
    SpriteBorder border() const override { return border_; }
    void SetBorder(SpriteBorder b) { border_ = b; }
    const SDL_Surface* surface() const override { return surface_; }
    size_t byteSize() const;

private:
    explicit SurfaceTexture(SDL_Surface* s) : surface_(s) {}
    SDL_Surface* surface_;
    SpriteBorder border_;
};

}  // namespace eng
