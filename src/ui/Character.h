#pragma once
// One character of the character page: its price and buy button while not owned, its owned
// mark once bought.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/TextureSource.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace Tovarn {

class Character : public eng::Component {
public:
    int id = 0;
    eng::Ref<eng::Button> unlockButton;
    int prise = 0;
    eng::Ref<eng::GameObject> priseTag;
    eng::Ref<eng::GameObject> equippedImage;
    eng::Ref<eng::Image> bgImage;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    /// Takes the entry's own image as its background when the scene set none.
    void FindBackground();

    void SetUnlocked(bool unlocked, const eng::Asset<eng::TextureSource>& bgSprite);
    /// Whether the page has bound the buy button already (bound once for the entry's life).
    bool bound = false;
};

}  // namespace Tovarn
