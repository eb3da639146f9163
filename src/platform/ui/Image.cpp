/*
 * Turns an image's rectangle and sprite into one quad, or up to nine for a sliced sprite with
 * borders. Populate picks the path: no sprite gives a plain coloured rectangle, a sliced image
 * with borders goes to PopulateSliced, and the rest is stretched or fitted to the sprite's ratio.
 * Both paths take their colour from FinalColor and emit through AddQuad, which drops empty parts.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace eng {

const EnumTable* EnumNames<ImageType>::table() {
    static const EnumTable t{{{"Simple", int(ImageType::Simple)}, {"Sliced", int(ImageType::Sliced)}}};
    return &t;
}

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("sprite", sprite);
    v("imageType", type);  // "type" names the component in scene files
    v("preserveAspect", preserveAspect);
    v("fillCenter", fillCenter);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    // The anchors must meet first, so that the size set next is the full size and not an addition
    // to the span between them.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({float(sprite->width()), float(sprite->height())});
}

void Image::Populate(const UiNode& node, UiDrawList& out) {
    Color c = FinalColor(node);
    const TextureSource* tex = sprite.get();
    if (!tex) {
        AddQuad(node, out, node.rect, 0, 0, 1, 1, c, nullptr);
        return;
    }
    Rect uv = tex->uvRect();
    // A sliced image whose sprite has no borders falls through to the simple path, where
    // preserveAspect applies to it as well.
    if (type == ImageType::Sliced && tex->border() != SpriteBorder{}) {
        PopulateSliced(node, out, c, *tex);
        return;
    }
    Rect r = node.rect;
    if (preserveAspect && tex->width() > 0 && tex->height() > 0 && r.height > 0) {
        float spriteRatio = float(tex->width()) / float(tex->height());
        float rectRatio = r.width / r.height;
        // Shrink one side, keeping the pivot where it is.
        Vec2 pivot = node.rectTransform->pivot();
        if (rectRatio > spriteRatio) {
            float w = r.height * spriteRatio;
            // A square sprite in a 200 x 100 rectangle becomes 100 wide; a pivot of 0.5 moves x by
            // 50 and centres it, a pivot of 0 keeps the left edge.
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    AddQuad(node, out, r, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, c, tex);
}

void Image::PopulateSliced(const UiNode& node, UiDrawList& out, Color c, const TextureSource& tex) const {
    const Rect r = node.rect;
    const Rect uv = tex.uvRect();
    const SpriteBorder b = tex.border();
    // At least 1, since both are divisors below.
    const float tw = float(std::max(1, tex.width())), th = float(std::max(1, tex.height()));
    // Borders keep their pixel size (one pixel per canvas unit) unless the rectangle is too small
    // for both, then both shrink together.
    float sx = b.left + b.right > r.width ? r.width / (b.left + b.right) : 1.f;
    // Borders of 20 and 40 in a height of 30 give 0.5, so they become 10 and 20 and the middle row
    // has no height left.
    float sy = b.bottom + b.top > r.height ? r.height / (b.bottom + b.top) : 1.f;
    const float xs[4] = {r.x, r.x + b.left * sx, r.x + r.width - b.right * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.bottom * sy, r.y + r.height - b.top * sy, r.y + r.height};
    const float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    // Uses the unshrunk borders as fractions of the texture, so a squeezed border still shows all
    // its pixels: 16 of 64 pixels is a quarter of the uv width.
    const float us[4] = {u0, u0 + b.left / tw * uv.width, u1 - b.right / tw * uv.width, u1};
    // Runs from bottom to top like ys, but v falls as y rises, so borders are subtracted at the
    // bottom and added at the top.
    const float vs[4] = {vBottom, vBottom - b.bottom / th * uv.height, vTop + b.top / th * uv.height, vTop};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // The upper edge of a row is index row + 1, which is why that entry is passed as vTop.
            AddQuad(node, out, part, us[col], vs[row + 1], us[col + 1], vs[row], c, &tex);
        }
}

}  // namespace eng
