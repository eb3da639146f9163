#pragma once
// A text label. Its text is rasterized by the world's TextCache at the screen's pixel size (font
// size x canvas scale) into one surface, drawn as one quad aligned inside the rectangle. The
// surface is kept while nothing that decides its pixels changes, so a label whose text stays
// the same is never rasterized again; colour and opacity changes only recolour the quad.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace eng {

class Font;
class SurfaceTexture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
template <>
struct EnumNames<TextAnchor> {
    static const EnumTable* table();
};
template <>
struct EnumNames<HorizontalWrapMode> {
    static const EnumTable* table();
};
template <>
struct EnumNames<VerticalWrapMode> {
    static const EnumTable* table();
};

class Text : public Graphic {
public:
    std::string text;
    Asset<Font> font;
    /// Canvas units (pixels at a canvas scale of 1).
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Multiplies the font's distance between lines.
    float lineSpacing = 1;
    /// Wrap: lines break to fit the rectangle's width. Overflow: one line per paragraph.
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    /// Truncate: lines that do not fit the rectangle's height are left out (the first always shows).
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    void SetText(std::string value) { text = std::move(value); }

    /// The surface last drawn, or null before the first drawing, for empty text or without a font.
    const SurfaceTexture* surface() const { return surface_.get(); }

    void Populate(const UiNode& node, UiDrawList& out) override;
    void Visit(FieldVisitor& v) override;

private:
    // What the current surface was made from; any difference asks the cache again.
    struct Made {
        std::string text;
        unsigned long long font = 0;
        int pixelSize = 0, wrapWidth = -1, maxHeight = -1, align = -1;
        float lineSpacing = -1;
    };
    void Refresh(const UiNode& node);

    std::shared_ptr<SurfaceTexture> surface_;
    Made made_;
    bool reportedNoFont_ = false;
};

}  // namespace eng
