/*
 * Draws a label as one textured quad. Populate calls Refresh, which asks the TextCache for a
 * surface when an input to the rasterizing has changed, then aligns that surface inside the node's
 * rectangle. Rasterizing works in screen pixels and placement in canvas units, with node.scale
 * converting between them.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/text/Font.h"
#include "platform/text/TextCache.h"
#include "platform/ui/SurfaceTexture.h"

namespace eng {

const EnumTable* EnumNames<TextAnchor>::table() {
    // TextAnchor's order is relied on below: value % 3 is the column and value / 3 the row, so
    // MiddleRight, 5, gives column 2 and row 1.
    static const EnumTable t{{{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                              {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                              {"LowerRight", 8}}};
    return &t;
}
const EnumTable* EnumNames<HorizontalWrapMode>::table() {
    static const EnumTable t{{{"Wrap", 0}, {"Overflow", 1}}};
    return &t;
}
const EnumTable* EnumNames<VerticalWrapMode>::table() {
    static const EnumTable t{{{"Truncate", 0}, {"Overflow", 1}}};
    return &t;
}

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("lineSpacing", lineSpacing);
    v("horizontalOverflow", horizontalOverflow);
    v("verticalOverflow", verticalOverflow);
}

void Text::Refresh(const UiNode& node) {
    const int column = int(alignment) % 3;
    // A font size of 14 at scale 1.5 is rasterized at 21 pixels. The lower limit of 1 covers tiny
    // scales.
    const int pixelSize = std::max(1, int(std::lround(float(fontSize) * node.scale)));
    const int wrapWidth =
        horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1, int(std::lround(node.rect.width * node.scale))) : 0;
    // Zero stands for no limit here, as it does for wrapWidth, so a real limit is kept at 1 or
    // more.
    const int maxHeight =
        verticalOverflow == VerticalWrapMode::Truncate ? std::max(1, int(std::lround(node.rect.height * node.scale))) : 0;
    const unsigned long long fontId = font->chainId();
    // The row is left out of the comparison because it moves the quad without changing its pixels.
    if (made_.text == text && made_.font == fontId && made_.pixelSize == pixelSize && made_.wrapWidth == wrapWidth &&
        made_.maxHeight == maxHeight && made_.align == column && made_.lineSpacing == lineSpacing)
        return;
    TextRequest request;
    request.text = text;
    request.pixelSize = pixelSize;
    request.wrapWidth = wrapWidth;
    request.align = TextLineAlign(column);
    request.lineSpacing = lineSpacing;
    request.maxHeight = maxHeight;
    surface_ = gameObject()->world().service<TextCache>().Get(*font.get(), request);
    // Recorded even when the cache returned null, so the same request is not repeated on the next
    // draw.
    made_ = {text, fontId, pixelSize, wrapWidth, maxHeight, column, lineSpacing};
}

void Text::Populate(const UiNode& node, UiDrawList& out) {
    if (!font) {
        if (!reportedNoFont_ && !text.empty())
            Debug::LogError(Format("Text on '{0}' has no font; it is not drawn", gameObject()->path()));
        reportedNoFont_ = true;
        return;
    }
    // Must follow the font check, since Refresh dereferences the font.
    Refresh(node);
    if (!surface_) return;
    const Rect r = node.rect;
    // Back to canvas units: a surface 60 pixels wide at scale 2 is 30 wide, so right alignment in
    // a rectangle at x 0 with width 100 puts it at 70.
    const float w = float(surface_->width()) / node.scale, h = float(surface_->height()) / node.scale;
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    // The origin is at the lower left, so the upper row is the one that adds the spare height.
    float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
    AddQuad(node, out, {x, y, w, h}, 0, 0, 1, 1, FinalColor(node), surface_.get(), true);
}

}  // namespace eng
