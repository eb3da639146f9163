#pragma once
// How a renderer samples its picture: a texture of its own (optional), a tint, and a texture
// offset and scale read every frame, so changing `mainTextureOffset` scrolls the picture (a
// repeating texture makes endless water). A material asset is shared: every renderer that
// names the same file sees the same offset. Files are JSON:
//   {"texture": "sprites/water.svg", "color": [1, 1, 1, 1], "wrap": "Repeat",
//    "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1], "rasterScale": 1}
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/render/Texture.h"

namespace eng {

class Material {
public:
    static std::shared_ptr<Material> Create(std::shared_ptr<Texture> texture = nullptr);
    /// The loader behind `Asset<Material>` fields ("materials/Water.json").
    static std::shared_ptr<Material> LoadFile(const std::string& fullPath, const std::string& assetPath,
                                              std::string& error);
    static void RegisterLoader();

    /// Null: the renderer's sprite texture is sampled.
    std::shared_ptr<Texture> mainTexture;
    /// Multiplies the renderer's colour.
    Color color = Color::white();
    /// Added to texture coordinates, in texture widths and heights; only its fraction matters
    /// for a repeating texture, so it may grow without end.
    Vec2 mainTextureOffset{0, 0};
    /// How many times the texture spans the drawn area (with the material's own texture).
    Vec2 mainTextureScale{1, 1};

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace eng
