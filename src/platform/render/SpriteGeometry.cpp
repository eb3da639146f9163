/*
 * Lays a sprite out as quads in two steps. Each axis is cut separately into spans, which pair a
 * stretch of local length with the texture range shown there, according to the draw mode. Emitting
 * then crosses the spans of both axes, one quad per pair, and puts the transformed corners into
 * the batch. Spans of almost no length are dropped, so an axis may yield none and then nothing is
 * drawn.
 */
#include "platform/render/SpriteGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"

namespace eng {

namespace {

void Push(std::vector<Span>& out, float p0, float p1, float t0, float t1) {
    if (p1 - p0 > 1e-6f) out.push_back({p0, p1, t0, t1});
}

// Repeats a tile of `tile` world units (texture t0..t1) over p0..p1; the last one is cut.
void Repeat(std::vector<Span>& out, float p0, float p1, float tile, float t0, float t1) {
    float length = p1 - p0;
    if (length <= 1e-6f) return;
    if (tile <= 1e-6f) {
        Push(out, p0, p1, t0, t1);
        return;
    }
    // Past the limit the tiles are widened instead, which bounds the number of quads.
    if (length / tile > float(SpriteGeometry::kMaxTilesPerAxis)) tile = length / float(SpriteGeometry::kMaxTilesPerAxis);
    for (float p = p0; p < p1 - 1e-6f; p += tile) {
        // A tile of 1 over a length of 2.5 gives three spans, the last 0.5 wide with half the
        // texture range.
        float seg = std::min(tile, p1 - p);
        Push(out, p, p + seg, t0, t0 + (t1 - t0) * (seg / tile));
    }
}

}  // namespace

void SpriteGeometry::Axis(SpriteDrawMode mode, float length, float natural, float borderLo, float borderHi, float t0,
                          float t1, std::vector<Span>& out) {
    out.clear();
    // A natural size of 0 or less cannot be divided by below, so the texture is stretched whole.
    if (mode == SpriteDrawMode::Simple || natural <= 0) {
        Push(out, 0, mode == SpriteDrawMode::Simple ? natural : length, t0, t1);
        return;
    }
    float lo = std::max(0.f, borderLo), hi = std::max(0.f, borderHi);
    // The texture cuts are taken before the borders shrink, so squeezed borders still show their
    // whole picture.
    float tLo = t0 + (t1 - t0) * (lo / natural);
    float tHi = t1 - (t1 - t0) * (hi / natural);
    float centreTile = natural - lo - hi;
    // When the drawn size is smaller than both borders, they shrink together, as the
    // mainstream engine does.
    if (lo + hi > length && lo + hi > 0) {
        // Borders of 0.2 and 0.3 on a length of 0.25 become 0.1 and 0.15, leaving no centre.
        float k = length / (lo + hi);
        lo *= k;
        hi *= k;
    }
    Push(out, 0, lo, t0, tLo);
    if (mode == SpriteDrawMode::Sliced) Push(out, lo, length - hi, tLo, tHi);
    else Repeat(out, lo, length - hi, centreTile, tLo, tHi);
    Push(out, length - hi, length, tHi, t1);
}

void SpriteGeometry::Emit(SpriteBatch& batch, const DrawState& state, const Affine2D& m, float x0, float y0,
                          bool flipX, bool flipY, const std::vector<Span>& xs, const std::vector<Span>& ys,
                          std::uint32_t color) {
    int quads = int(xs.size() * ys.size());
    Vertex* v = batch.AddQuads(state, quads);
    if (!v) return;
    float fx = flipX ? -1.f : 1.f, fy = flipY ? -1.f : 1.f;
    auto put = [&](Vertex& out, float x, float y, float u, float t) {
        // Flipping mirrors about the local origin, before the transform; texture coordinates stay
        // with their corners.
        x *= fx;
        y *= fy;
        out.x = m.a * x + m.c * y + m.tx;
        out.y = m.b * x + m.d * y + m.ty;
        out.z = m.tz;
        out.u = u;
        out.v = t;
        out.color = color;
    };
    for (const Span& sy : ys)
        for (const Span& sx : xs) {
            float xa = x0 + sx.p0, xb = x0 + sx.p1, ya = y0 + sy.p0, yb = y0 + sy.p1;
            put(v[0], xa, ya, sx.t0, sy.t0);
            put(v[1], xb, ya, sx.t1, sy.t0);
            put(v[2], xb, yb, sx.t1, sy.t1);
            put(v[3], xa, yb, sx.t0, sy.t1);
            v += 4;
        }
}

}  // namespace eng
