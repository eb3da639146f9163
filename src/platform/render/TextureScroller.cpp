/*
 * Start looks up the sprite renderer once, while Update reads its material afresh on every call,
 * so a material swapped in later scrolls from then on.
 */
#include "platform/render/TextureScroller.h"

#include <cmath>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace eng {

void TextureScroller::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("speed", speed);
}

void TextureScroller::Start() { renderer_ = gameObject()->GetComponent<SpriteRenderer>(); }

void TextureScroller::Update() {
    Material* mat = renderer_ ? renderer_->material.get() : nullptr;
    if (!mat) {
        // The flag is never reset, so a lasting lack of a material logs one error, not one per
        // frame.
        if (!reported_)
            Debug::LogError(Format("TextureScroller on '{0}' needs a SpriteRenderer with a material on the same object; "
                                   "it scrolls nothing",
                                   gameObject()->path()));
        reported_ = true;
        return;
    }
    // Only the fraction is drawn; keeping the offset small keeps it precise over hours of play.
    Vec2 o = mat->mainTextureOffset + speed * Time::deltaTime();
    // Floor rounds down, so negative speeds wrap too: -0.05 becomes 0.95, as 1.02 becomes 0.02.
    mat->mainTextureOffset = {o.x - std::floor(o.x), o.y - std::floor(o.y)};
}

}  // namespace eng
