#pragma once
// A picture to draw: a region of a texture, its pivot and how many of the file's pixels make
// one world unit. Content sprites are files: an SVG's width and height in px at 100 px per
// world unit give its world size; PNG pixels count the same way. An optional sidecar
// `<file>.json` (for example sprites/ship.svg.json) may set
//   {"pixelsPerUnit": 100, "pivot": [0.5, 0.5], "border": [left, bottom, right, top],
//    "rasterScale": 2}
// with the pivot from the lower left (0 to 1) and the nine-slice border in the file's px.
// SVG is rasterized once at load at the raster scale (default 2, for crisp edges when the
// camera zooms in), which changes the texture's detail but never the world size.
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/TextureSource.h"

namespace eng {

/// Also a TextureSource, so interface images show the same files (and nine-slice borders) as
/// sprite renderers; `Asset<TextureSource>` fields load sprites through RegisterLoader.
class Sprite : public TextureSource {
public:
    /// A sprite on a texture the program holds (an interface atlas, a text label). `rect` is
    /// in the texture's source pixels with the origin at the lower left.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, SpriteBorder border = {});
    /// The loader behind `Asset<Sprite>` fields and Resources::Load<Sprite>("sprites/a.svg").
    /// Null, with an error naming the file (and the sidecar field), when anything is wrong.
    static std::shared_ptr<Sprite> LoadFile(const std::string& fullPath, const std::string& assetPath,
                                            std::string& error);
    /// Registers LoadFile for `Asset<Sprite>`, and for `Asset<TextureSource>` a loader that gives
    /// SVG and PNG files as the same cached Sprite (other picture files as plain surfaces).
    static void RegisterLoader();

    /// Raster scale for SVG files whose sidecar does not set one. Affects later loads only.
    static void SetDefaultRasterScale(float scale);
    static float defaultRasterScale();

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// In the texture's source pixels (an SVG's px), origin lower left.
    Rect rect() const { return rect_; }
    /// 0 to 1 of the rect, from the lower left.
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    SpriteBorder border() const override { return border_; }
    /// World size when drawn Simple at scale 1.
    Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    /// Local rectangle around the pivot, in world units.
    Rect localBounds() const;
    /// The rect in texture coordinates (0 to 1, origin lower left, as the renderer samples).
    Rect textureUv() const { return uv_; }

    // ---- as a TextureSource (interface images) ----
    /// The rect's size in source pixels, rounded.
    int width() const override;
    int height() const override;
    /// textureUv() measured from the top left, as TextureSource defines it.
    Rect uvRect() const override { return {uv_.x, 1 - uv_.y - uv_.height, uv_.width, uv_.height}; }
    /// The asset path it came from (empty when made by the program).
    const std::string& name() const { return name_; }

private:
    Sprite() = default;
    std::shared_ptr<Texture> texture_;
    Rect rect_, uv_{0, 0, 1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
    SpriteBorder border_;
    std::string name_;
};

}  // namespace eng
