#pragma once
// Base of the drawable widgets (Image, Text): a colour, whether it catches the pointer, and the
// quads it adds to the frame's draw list. One graphic per object.
#include "platform/Component.h"
#include "platform/ui/UiNode.h"

namespace eng {

class RectTransform;
class TextureSource;
class UiDrawList;

class Graphic : public Component {
public:
    Color color = Color::white();
    /// Whether pointer hit tests see it.
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return rect_; }
    /// A colour multiplier owned by widget transitions (a button's tint); not a scene field.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    /// An opacity owned by the widget that shows or hides this graphic (a toggle's mark).
    float rendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float a) { rendererAlpha_ = a; }

    /// Adds this graphic's quads, in drawing order, for the walk's view of it.
    virtual void Populate(const UiNode& node, UiDrawList& out) = 0;
    /// Whether a screen point lies on it; the rectangle by default.
    virtual bool HitTest(Vec2 screenPoint) const;

    void Visit(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// color x tint x rendererAlpha, with the groups' opacity on alpha.
    Color FinalColor(const UiNode& node) const;
    /// One quad over `local` (canvas units in this node's space) sampling the texture area
    /// u0..u1 (left to right) and vTop..vBottom.
    void AddQuad(const UiNode& node, UiDrawList& out, Rect local, float u0, float vTop, float u1, float vBottom,
                 Color c, const TextureSource* texture, bool snapToPixels = false) const;

private:
    RectTransform* rect_ = nullptr;
    Color tint_ = Color::white();
    float rendererAlpha_ = 1;
};

}  // namespace eng
