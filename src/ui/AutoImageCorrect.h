#pragma once
// On an interface image: shows the current language's sprite and follows language changes.
#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/ui/TextureSource.h"

namespace eng {
class Image;
}

namespace Tovarn {

class AutoImageCorrect : public eng::Component {
public:
    eng::Asset<eng::TextureSource> englishSprite, arabicSprite;
    /// The image takes the sprite's own size on each swap.
    bool setNative = true;
    eng::Image* myRenderer = nullptr;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void CorrectSprite(Language lang);
};

}  // namespace Tovarn
