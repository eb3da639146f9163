/*
 * Draws a sprite's shape into the stencil through the same path as a visible sprite. Draw turns
 * the sprite's rectangle into one Simple span per axis, and Emit places the quad by the object's
 * transform. HasContent must hold before Draw, which dereferences the sprite unchecked.
 */
#include "platform/render/SpriteMask.h"

#include <algorithm>
#include <vector>

#include "platform/Transform.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/SpriteGeometry.h"

namespace eng {

void SpriteMask::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    v("sprite", sprite);
    v("alphaCutoff", alphaCutoff);
}

bool SpriteMask::HasContent() const { return sprite && sprite->texture(); }

Bounds SpriteMask::bounds() const {
    // Without a sprite the box shrinks to a point at the object's position.
    if (!sprite) {
        Vec3 p = transform()->position();
        return {p, p};
    }
    Rect r = sprite->localBounds();
    const Affine2D& m = transform()->localToWorld();
    Vec3 c[4] = {m.Apply({r.x, r.y, 0}), m.Apply({r.x + r.width, r.y, 0}), m.Apply({r.x + r.width, r.y + r.height, 0}),
                 m.Apply({r.x, r.y + r.height, 0})};
    // Starting from a real corner, not from zero, keeps the origin out of the box; all four
    // corners are needed because a rotation can make any of them the extreme.
    Bounds b{c[0], c[0]};
    for (const Vec3& p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

void SpriteMask::Draw(SpriteBatch& batch, const DrawContext&) {
    static thread_local std::vector<Span> xs, ys;
    const Sprite& s = *sprite.get();
    Rect r = s.localBounds(), uv = s.textureUv();
    SpriteGeometry::Axis(SpriteDrawMode::Simple, r.width, r.width, 0, 0, uv.x, uv.x + uv.width, xs);
    SpriteGeometry::Axis(SpriteDrawMode::Simple, r.height, r.height, 0, 0, uv.y, uv.y + uv.height, ys);
    DrawState state;
    state.texture = s.texture().get();
    state.stencil = StencilMode::Write;
    state.stencilRef = 1;
    state.alphaCutoff = std::clamp(alphaCutoff, 0.f, 1.f);
    SpriteGeometry::Emit(batch, state, transform()->localToWorld(), r.x, r.y, false, false, xs, ys,
                         SpriteBatch::Pack(Color::white()));
}

}  // namespace eng
