/*
 * Turns a sprite, or a material's own texture, into tinted quads at the object's transform.
 * LocalRect places the drawn size around the pivot, and both bounds and Draw start from it, so the
 * box and the quads agree. Draw cuts each axis into spans and hands their grid to
 * SpriteGeometry::Emit. HasContent must be true before Draw, as it ensures there is a texture to
 * take.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>
#include <vector>

#include "platform/Transform.h"
#include "platform/render/SpriteBatch.h"

namespace eng {

// The numbers must match the order of the enum's values, as must those of the table below.
template <>
struct EnumNames<SpriteDrawMode> {
    static const EnumTable* table() {
        static const EnumTable t{{{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}}};
        return &t;
    }
};

template <>
struct EnumNames<SpriteMaskInteraction> {
    static const EnumTable* table() {
        static const EnumTable t{{{"None", 0}, {"VisibleInsideMask", 1}, {"VisibleOutsideMask", 2}}};
        return &t;
    }
};

void SpriteRenderer::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
    v("drawMode", drawMode);
    v("size", size);
    v("maskInteraction", maskInteraction);
    v("material", material);
}

// Simple ignores `size` when there is a sprite. Otherwise each side falls back on its own: size
// (3, 0) on a 2 x 1 sprite gives 3 x 1.
Vec2 SpriteRenderer::drawnSize() const {
    Vec2 natural = sprite ? sprite->size() : Vec2{0, 0};
    if (drawMode == SpriteDrawMode::Simple && sprite) return natural;
    return {size.x > 0 ? size.x : natural.x, size.y > 0 ? size.y : natural.y};
}

Rect SpriteRenderer::LocalRect() const {
    Vec2 s = drawnSize();
    Vec2 pivot = sprite ? sprite->pivot() : Vec2{0.5f, 0.5f};
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// A sprite with a texture needs only some opacity. Without one, the material's texture has no size
// of its own, so both sides of `size` must be positive.
bool SpriteRenderer::HasContent() const {
    if (sprite && sprite->texture()) return color.a > 0;
    return material && material->mainTexture && size.x > 0 && size.y > 0 && color.a > 0;
}

Bounds SpriteRenderer::bounds() const {
    Rect r = LocalRect();
    // Mirrors the rectangle about the pivot, as Emit does with the quads: x from -1 to 3 becomes
    // -3 to 1.
    if (flipX) r.x = -r.x - r.width;
    if (flipY) r.y = -r.y - r.height;
    const Affine2D& m = transform()->localToWorld();
    Vec3 corners[4] = {m.Apply({r.x, r.y, 0}), m.Apply({r.x + r.width, r.y, 0}),
                       m.Apply({r.x + r.width, r.y + r.height, 0}), m.Apply({r.x, r.y + r.height, 0})};
    Bounds b{corners[0], corners[0]};
    for (const Vec3& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y), std::min(b.min.z, c.z)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y), std::max(b.max.z, c.z)};
    }
    return b;
}

void SpriteRenderer::Draw(SpriteBatch& batch, const DrawContext&) {
    static thread_local std::vector<Span> xs, ys;
    Material* mat = material.get();
    bool ownTexture = mat && mat->mainTexture;
    Color tint = mat ? color * mat->color : color;
    Rect r = LocalRect();

    DrawState state;
    // The sprite is touched only when the material brings no texture, so a material with one can
    // be drawn without a sprite.
    state.texture = ownTexture ? mat->mainTexture.get() : sprite->texture().get();
    if (maskInteraction == SpriteMaskInteraction::VisibleInsideMask) state.stencil = StencilMode::Equal;
    else if (maskInteraction == SpriteMaskInteraction::VisibleOutsideMask) state.stencil = StencilMode::NotEqual;

    if (ownTexture) {
        // The material's texture spans the whole drawn area; only the offset's fraction counts,
        // so an offset that grows every frame keeps its precision.
        Vec2 o{mat->mainTextureOffset.x - std::floor(mat->mainTextureOffset.x),
               mat->mainTextureOffset.y - std::floor(mat->mainTextureOffset.y)};
        // An offset of 3.25 at scale 2 samples 0.25 to 2.25, which shows the picture twice if the
        // texture repeats.
        xs.assign(1, {0, r.width, o.x, o.x + mat->mainTextureScale.x});
        ys.assign(1, {0, r.height, o.y, o.y + mat->mainTextureScale.y});
    } else {
        const Sprite& s = *sprite.get();
        Rect uv = s.textureUv();
        float ppu = s.pixelsPerUnit();
        Vec2 natural = s.size();
        const SpriteBorder b = s.border();
        // Borders are divided by pixels per unit to reach the world units Axis expects: 16 pixels
        // at 100 per unit are 0.16.
        SpriteGeometry::Axis(drawMode, r.width, natural.x, b.left / ppu, b.right / ppu, uv.x, uv.x + uv.width, xs);
        SpriteGeometry::Axis(drawMode, r.height, natural.y, b.bottom / ppu, b.top / ppu, uv.y, uv.y + uv.height, ys);
    }
    SpriteGeometry::Emit(batch, state, transform()->localToWorld(), r.x, r.y, flipX, flipY, xs, ys,
                         SpriteBatch::Pack(tint));
}

}  // namespace eng
