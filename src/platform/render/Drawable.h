#pragma once
// Base of every component the cameras draw (sprites, lines, masks). It carries the sorting
// layer and the order inside it, and registers with the world's Renderer while enabled. A
// camera draws by sorting layer (in the project's order), then `sortingOrder`, then the
// distance from the camera (farther first; along the view axis for orthographic cameras),
// then the order in which renderers were enabled.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace eng {

class Camera;
class SpriteBatch;
class Renderer;

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool Overlaps2D(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

/// What a drawable needs to know while it is being drawn.
struct DrawContext {
    const Camera* camera = nullptr;
};

class Drawable : public Component {
public:
    int sortingOrder = 0;

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    /// An unknown name is reported (object, field, the known layers) and draws on "Default".
    void SetSortingLayerName(std::string_view name);
    /// Position of the layer in the project's drawing order.
    int sortingLayerIndex() const { return sortingLayer_; }

    /// World-space box around what is drawn; empty-sized when nothing is.
    virtual Bounds bounds() const = 0;
    /// Whether there is anything to draw now (a sprite, enough points, ...).
    virtual bool HasContent() const = 0;
    /// Appends this renderer's quads.
    virtual void Draw(SpriteBatch& batch, const DrawContext& ctx) = 0;
    /// Masks are drawn into the stencil before the camera's other renderers.
    virtual bool isMask() const { return false; }

    void Visit(FieldVisitor& v) override;
    /// Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    void ResolveSortingLayer();

    std::string sortingLayerName_ = "Default";
    int sortingLayer_ = 0;
    std::uint32_t serial_ = 0;  // enable order, the last tie-break
    int slot_ = -1;             // index in the renderer's list
};

}  // namespace eng
