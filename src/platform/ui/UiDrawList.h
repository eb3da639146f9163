#pragma once
// The drawing step's output: every interface quad of a frame, in the order it must be drawn
// (later quads cover earlier ones). Built by CanvasSystem in the drawing phase; a renderer reads
// it afterwards in the same phase and draws each quad as two triangles:
//
//   for (const UiQuad& q : world.service<CanvasSystem>().drawList().quads())
//       batcher.Add(q.corners, q.uvs, q.color, q.texture, q.clipped ? &q.clip : nullptr);
//
// Positions are screen pixels from the lower left corner of the game's screen; a renderer
// draws them with an orthographic projection of 0..Screen::width() by 0..Screen::height().
// The texture pointers stay valid until the end of the drawing phase of the frame.
#include <array>
#include <vector>

#include "platform/Math.h"

namespace eng {

class Graphic;
class TextureSource;

struct UiQuad {
    /// Lower left, upper left, upper right, lower right, in screen pixels.
    std::array<Vec2, 4> corners;
    /// Texture coordinates of the same corners, top-left origin (see TextureSource::uvRect).
    std::array<Vec2, 4> uvs;
    /// Straight (not premultiplied) colour: the element's colour, its transition tint and the
    /// opacity of every group above it. Text surfaces are white, so this is the text colour.
    Color color;
    /// What to sample; null draws the plain colour.
    const TextureSource* texture = nullptr;
    /// A scissor rectangle in screen pixels, from the masks above the element.
    Rect clip;
    bool clipped = false;
    /// The element that made the quad.
    const Graphic* graphic = nullptr;

    /// The smallest screen rectangle holding the quad.
    Rect bounds() const;
};

class UiDrawList {
public:
    UiDrawList() { quads_.reserve(512); }
    /// Keeps the storage, so a frame like the last one allocates nothing.
    void Clear() { quads_.clear(); }
    void Add(const UiQuad& q) { quads_.push_back(q); }
    const std::vector<UiQuad>& quads() const { return quads_; }
    size_t size() const { return quads_.size(); }
    bool empty() const { return quads_.empty(); }

private:
    std::vector<UiQuad> quads_;
};

}  // namespace eng
