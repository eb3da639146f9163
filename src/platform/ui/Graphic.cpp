/*
 * Gives drawable widgets their registration, hit test, colour mixing and quad building. An enabled
 * graphic occupies the graphic slot in its rectangle's links, where CanvasSystem's walk picks it
 * up before calling Populate. Derived classes build their output there from FinalColor and
 * AddQuad.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace eng {

void Graphic::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void Graphic::Awake() { rect_ = RectTransform::Require(*this, type().name.c_str()); }

void Graphic::OnEnable() {
    if (!rect_) return;
    Graphic*& slot = rect_->links().graphic;
    if (slot && slot != this) {
        Debug::LogError(Format("'{0}' has two graphics ({1} and {2}); only the first is drawn", gameObject()->path(),
                               slot->type().name, type().name));
        return;
    }
    slot = this;
}

void Graphic::OnDisable() {
    // A second graphic that was refused the slot must not clear the first one's entry.
    if (rect_ && rect_->links().graphic == this) rect_->links().graphic = nullptr;
}

bool Graphic::HitTest(Vec2 p) const { return rect_ && rect_->ContainsWorldPoint(p); }

Color Graphic::FinalColor(const UiNode& node) const {
    Color c = color * tint_;
    // node.alpha already lies in 0..1 from the walk, so only the renderer's opacity is clamped;
    // 0.5 under a group at 0.5 leaves a quarter of the alpha.
    c.a *= std::clamp(rendererAlpha_, 0.f, 1.f) * node.alpha;
    return c;
}

void Graphic::AddQuad(const UiNode& node, UiDrawList& out, Rect r, float u0, float vTop, float u1, float vBottom,
                      Color c, const TextureSource* texture, bool snapToPixels) const {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    const Affine2D& m = node.rectTransform->localToWorld();
    auto at = [&](float x, float y) { Vec3 p = m.Apply({x, y, 0}); return Vec2{p.x, p.y}; };
    UiQuad q;
    // Corners run lower left, upper left, upper right, lower right; the texture coordinates below
    // must keep the same order.
    q.corners = {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
    if (snapToPixels && m.b == 0 && m.c == 0) {
        // Text surfaces are made at the screen's pixel size; whole-pixel placement keeps them sharp.
        Vec2 shift{std::round(q.corners[0].x) - q.corners[0].x, std::round(q.corners[0].y) - q.corners[0].y};
        // All corners take the first one's shift, so the size is unchanged: a lower left corner at
        // (10.3, 20.6) moves the whole quad by (-0.3, 0.4).
        for (Vec2& p : q.corners) p += shift;
    }
    q.uvs = {Vec2{u0, vBottom}, Vec2{u0, vTop}, Vec2{u1, vTop}, Vec2{u1, vBottom}};
    q.color = c;
    q.texture = texture;
    q.clipped = node.clipped;
    q.clip = node.clip;
    q.graphic = this;
    // Drops a quad only when its bounds lie fully outside or just touch the clip's edge; a partly
    // covered one is added whole, carrying its clip.
    if (q.clipped) {
        Rect b = q.bounds();
        if (b.x >= q.clip.x + q.clip.width || b.y >= q.clip.y + q.clip.height || b.x + b.width <= q.clip.x ||
            b.y + b.height <= q.clip.y)
            return;  // wholly masked
    }
    out.Add(q);
}

}  // namespace eng
