#pragma once
// Moves the texture offset of the material on its object's SpriteRenderer by `speed` each
// second of game time: endless water, drifting cloud bands. The material should repeat
// ("wrap": "Repeat"). A material asset is shared by every renderer naming its file, and so is
// its offset: give one of them the scroller, or the picture moves once per scroller.
#include "platform/Component.h"
#include "platform/FieldVisitor.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {

class SpriteRenderer;

class TextureScroller : public Component {
public:
    /// Texture widths and heights per second.
    Vec2 speed{0.1f, 0};

    void Visit(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    Ref<SpriteRenderer> renderer_;
    bool reported_ = false;
};

}  // namespace eng
