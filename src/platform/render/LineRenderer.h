#pragma once
// A polyline of quads through `positions`, its width going from startWidth to endWidth along
// its length (times widthMultiplier), joined with mitres so the bends stay closed.
#include <vector>

#include "platform/FieldVisitor.h"
#include "platform/render/Drawable.h"

namespace eng {

class LineRenderer : public Drawable {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    /// Straight alpha.
    Color color = Color::white();
    /// False: positions are in the object's local space (moved, turned and scaled with it).
    bool useWorldSpace = true;

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
    /// Ignored for an index out of range.
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    /// Both ends at once.
    void SetWidth(float w) { startWidth = endWidth = w; }

    Bounds bounds() const override;
    bool HasContent() const override;
    void Draw(SpriteBatch& batch, const DrawContext& ctx) override;
    void Visit(FieldVisitor& v) override;

private:
    Vec3 WorldPoint(size_t i) const;
};

}  // namespace eng
