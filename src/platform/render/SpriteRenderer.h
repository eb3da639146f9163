#pragma once
// Draws a sprite at its object's transform: tinted, flipped, on a sorting layer, cut Simple,
// Sliced or Tiled to `size`, optionally seen only inside or only outside sprite masks, and
// optionally through a material (its tint, and its own texture with scrolling offset).
#include "platform/FieldVisitor.h"
#include "platform/render/Drawable.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteGeometry.h"

namespace eng {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Drawable {
public:
    Asset<Sprite> sprite;
    /// Straight alpha; `a` is the opacity.
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// Drawn size in world units for Sliced and Tiled (and for a material drawn without a
    /// sprite); a zero side takes the sprite's own size.
    Vec2 size{0, 0};
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    /// Optional. Its colour multiplies `color`; with a texture of its own, that texture is drawn
    /// over the area instead of the sprite's, at mainTextureScale and mainTextureOffset.
    Asset<Material> material;

    /// The size the renderer draws at (before the transform's scale).
    Vec2 drawnSize() const;

    Bounds bounds() const override;
    bool HasContent() const override;
    void Draw(SpriteBatch& batch, const DrawContext& ctx) override;
    void Visit(FieldVisitor& v) override;

private:
    Rect LocalRect() const;
};

}  // namespace eng
