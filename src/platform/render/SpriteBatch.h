#pragma once
// The vertices of one drawing pass (one camera, or the screen-space pass) and the runs they
// form: consecutive quads with the same DrawState join one run, which the device draws with
// one call. Memory is kept between passes, so a steady frame allocates nothing.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace eng {

class Texture;

/// How a quad meets the stencil buffer. Sprite masks write 1 where their picture is opaque;
/// renderers that interact with masks test for it. The interface may use other values.
enum class StencilMode : std::uint8_t {
    None,      ///< ignores the stencil
    Write,     ///< writes `stencilRef` where the texel's alpha is above the cutoff; no colour
    Equal,     ///< drawn only where the stencil holds `stencilRef`
    NotEqual,  ///< drawn only where it does not
};

/// A rectangle of whole pixels inside the pass's viewport, origin lower left. A negative width
/// means no clipping (the viewport's own scissor); a zero-sized one lets nothing through.
struct ScissorRect {
    int x = 0, y = 0, width = -1, height = -1;
    bool enabled() const { return width >= 0; }
    bool operator==(const ScissorRect&) const = default;
};

struct DrawState {
    /// Null draws plain colour.
    const Texture* texture = nullptr;
    StencilMode stencil = StencilMode::None;
    std::uint8_t stencilRef = 1;
    /// Texels whose alpha is at or below this are discarded; below 0: none are.
    float alphaCutoff = -1;
    /// Clipped interface quads (masks); quads with the same clip still share a run.
    ScissorRect scissor;
    bool operator==(const DrawState&) const = default;
};

/// Position in world (or screen) units, texture coordinates, premultiplied colour (RGBA bytes
/// in memory order).
struct Vertex {
    float x, y, z;
    float u, v;
    std::uint32_t color;
};

struct DrawRun {
    DrawState state;
    std::uint32_t firstVertex;
    std::uint32_t vertexCount;
};

class SpriteBatch {
public:
    /// A run never holds more quads than 16-bit indices reach.
    static constexpr int kMaxQuadsPerRun = 16384;

    SpriteBatch();
    void Clear();
    /// Room for `quads` quads drawn with `state`: 4 vertices each, lower left, lower right,
    /// upper right, upper left. The pointer is valid until the next call.
    Vertex* AddQuads(const DrawState& state, int quads);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<DrawRun>& runs() const { return runs_; }
    int quadCount() const { return int(vertices_.size() / 4); }

    /// Premultiplied RGBA bytes of a straight-alpha colour.
    static std::uint32_t Pack(Color straight);

private:
    std::vector<Vertex> vertices_;
    std::vector<DrawRun> runs_;
};

}  // namespace eng
