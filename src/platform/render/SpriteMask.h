#pragma once
// Marks where its sprite is opaque (alpha above `alphaCutoff`) for the renderers of the same
// camera that are drawn VisibleInsideMask or VisibleOutsideMask. The mask itself is not seen.
// Every enabled mask a camera sees counts for every renderer of that camera, whatever their
// sorting layers.
#include "platform/FieldVisitor.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace eng {

class SpriteMask : public Drawable {
public:
    Asset<Sprite> sprite;
    /// 0 to 1: texels at or below this opacity do not mask.
    float alphaCutoff = 0.2f;

    Bounds bounds() const override;
    bool HasContent() const override;
    void Draw(SpriteBatch& batch, const DrawContext& ctx) override;
    bool isMask() const override { return true; }
    void Visit(FieldVisitor& v) override;
};

}  // namespace eng
