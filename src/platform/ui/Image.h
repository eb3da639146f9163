#pragma once
// A picture in a widget's rectangle: stretched (Simple) or nine-sliced with the texture's borders
// kept at their pixel size (Sliced). Without a sprite it fills the rectangle with its colour.
//
// The sprite is any TextureSource. Scene files name a picture file ("sprites/ui/Button.png"),
// read by the TextureSource loader; a renderer that owns sprites registers its own loader for
// TextureSource (returning its sprite type) and code may hand over any sprite with SetSprite.
#include <memory>
#include <type_traits>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextureSource.h"

namespace eng {

enum class ImageType { Simple, Sliced };
template <>
struct EnumNames<ImageType> {
    static const EnumTable* table();
};

class Image : public Graphic {
public:
    Asset<TextureSource> sprite;
    ImageType type = ImageType::Simple;
    /// Simple images keep the sprite's width-to-height ratio inside the rectangle.
    bool preserveAspect = false;
    /// Sliced images draw their middle part.
    bool fillCenter = true;

    void SetSprite(Asset<TextureSource> s) { sprite = std::move(s); }
    /// Any asset whose type derives from TextureSource (the renderer's sprites, for instance).
    template <typename T>
        requires(std::is_base_of_v<TextureSource, T> && !std::is_same_v<T, TextureSource>)
    void SetSprite(const Asset<T>& s) {
        sprite = Asset<TextureSource>(s.path(), std::static_pointer_cast<TextureSource>(s.shared()));
    }
    /// Sizes the rectangle to the sprite's pixel size (anchors collapse to anchorMin).
    void SetNativeSize();

    void Populate(const UiNode& node, UiDrawList& out) override;
    void Visit(FieldVisitor& v) override;

private:
    void PopulateSliced(const UiNode& node, UiDrawList& out, Color c, const TextureSource& tex) const;
};

}  // namespace eng
