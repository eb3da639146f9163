#pragma once
// Cutting a sprite into quads: Simple (one quad at the sprite's size), Sliced (nine parts,
// corners kept at their size) and Tiled (the sprite, or the part inside its border, repeated
// to fill the drawn size). Each axis is cut on its own into spans; the quads are the grid of
// the two axes' spans.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/render/SpriteBatch.h"

namespace eng {

struct Affine2D;

enum class SpriteDrawMode { Simple, Sliced, Tiled };

/// Part of one axis: position from the drawn area's low edge (world units) and the texture
/// coordinates at its two ends.
struct Span {
    float p0, p1, t0, t1;
};

class SpriteGeometry {
public:
    /// More tiles than this on one axis are made wider instead (a runaway size must not
    /// flood the frame).
    static constexpr int kMaxTilesPerAxis = 1024;

    /// `length` is the drawn size, `natural` the sprite's own size, `borderLo`/`borderHi`
    /// the border in world units, `t0`..`t1` the sprite's texture range on this axis.
    static void Axis(SpriteDrawMode mode, float length, float natural, float borderLo, float borderHi, float t0,
                     float t1, std::vector<Span>& out);

    /// Appends the grid of `xs` x `ys` as quads placed by `m`, the drawn area's lower left at
    /// (`x0`, `y0`) in local units; flips mirror about the local origin (the pivot).
    static void Emit(SpriteBatch& batch, const DrawState& state, const Affine2D& m, float x0, float y0, bool flipX,
                     bool flipY, const std::vector<Span>& xs, const std::vector<Span>& ys, std::uint32_t color);
};

}  // namespace eng
