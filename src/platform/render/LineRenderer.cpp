/*
 * Turns a list of points into one quad per segment, asked of the batch in a single request. Draw
 * takes the points in world space, drops repeats, measures the length to spread the width along
 * it, then gives each point one offset that both neighbouring quads share. Because the offset is
 * shared, the quads meet at the bends without gaps.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"
#include "platform/render/SpriteBatch.h"

namespace eng {

namespace {
// A sharp bend would otherwise throw its mitre far out.
constexpr float kMaxMitre = 4;
}

void LineRenderer::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    v("positions", positions);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("widthMultiplier", widthMultiplier);
    v("color", color);
    v("useWorldSpace", useWorldSpace);
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && size_t(index) < positions.size()) positions[size_t(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && size_t(index) < positions.size() ? positions[size_t(index)] : Vec3{};
}

Vec3 LineRenderer::WorldPoint(size_t i) const {
    return useWorldSpace ? positions[i] : transform()->localToWorld().Apply(positions[i]);
}

// Renderer asks this before bounds() and Draw, so a line with one point, no alpha or no width
// costs nothing more. One end may still taper to zero.
bool LineRenderer::HasContent() const {
    return positions.size() >= 2 && color.a > 0 && std::max(startWidth, endWidth) * widthMultiplier > 0;
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) {
        Vec3 p = transform()->position();
        return {p, p};
    }
    float pad = std::max(startWidth, endWidth) * std::fabs(widthMultiplier) * 0.5f;
    Vec3 first = WorldPoint(0);
    Bounds b{first, first};
    for (size_t i = 1; i < positions.size(); ++i) {
        Vec3 p = WorldPoint(i);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    b.min = b.min - Vec3{pad, pad, 0};
    b.max = b.max + Vec3{pad, pad, 0};
    return b;
}

void LineRenderer::Draw(SpriteBatch& batch, const DrawContext&) {
    static thread_local std::vector<Vec3> pts;
    static thread_local std::vector<Vec2> offsets;
    pts.clear();
    for (size_t i = 0; i < positions.size(); ++i) {
        Vec3 p = WorldPoint(i);
        // The test is in x and y alone: neighbours that differ only in z count as one, and the
        // first is kept.
        if (!pts.empty() && (p - pts.back()).xy().sqrMagnitude() < 1e-12f) continue;  // a repeated point has no direction
        pts.push_back(p);
    }
    size_t n = pts.size();
    // HasContent counted the raw points; with repeats dropped, fewer than two may be left.
    if (n < 2) return;
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += (pts[i] - pts[i - 1]).xy().magnitude();

    offsets.resize(n);
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) along += (pts[i] - pts[i - 1]).xy().magnitude();
        float t = total > 0 ? along / total : 0;
        // Halfway along a line going from width 0.2 to 0.4, with a multiplier of 1, this is 0.15.
        float half = 0.5f * widthMultiplier * (startWidth + (endWidth - startWidth) * t);
        auto normal = [&](size_t a, size_t b) {
            Vec2 d = (pts[b] - pts[a]).xy().normalized();
            return Vec2{-d.y, d.x};
        };
        // The first point has no segment before it and the last none after, so each uses its one
        // segment's normal twice, which gives a square end.
        Vec2 nIn = i > 0 ? normal(i - 1, i) : normal(0, 1);
        Vec2 nOut = i + 1 < n ? normal(i, i + 1) : nIn;
        Vec2 m = (nIn + nOut).normalized();
        float cos = Vec2::Dot(m, nIn);
        if (m.sqrMagnitude() < 0.5f || cos < 1.f / kMaxMitre) {  // doubling back: no sensible mitre
            m = nIn;
            cos = 1;
        }
        // Dividing by the cosine keeps the line's width through the bend: at a right angle cos is
        // 0.707, so a half width of 1 reaches 1.414 along the mitre.
        offsets[i] = m * (half / cos);
    }

    DrawState state;  // plain colour
    Vertex* v = batch.AddQuads(state, int(n - 1));
    std::uint32_t c = SpriteBatch::Pack(color);
    auto put = [&](Vertex& out, Vec3 p, Vec2 o, float u, float t) {
        out = {p.x + o.x, p.y + o.y, p.z, u, t, c};
    };
    for (size_t i = 0; i + 1 < n; ++i, v += 4) {
        put(v[0], pts[i], -offsets[i], 0, 0);
        put(v[1], pts[i + 1], -offsets[i + 1], 1, 0);
        put(v[2], pts[i + 1], offsets[i + 1], 1, 1);
        put(v[3], pts[i], offsets[i], 0, 1);
    }
}

}  // namespace eng
