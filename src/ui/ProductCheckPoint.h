#pragma once
// One pack of checkpoint flags on the checkpoint page: on sale, or bought and shown locked.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/TextureSource.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace Tovarn {

class AutoCoorrectGameObj;

class ProductCheckPoint : public eng::Component {
public:
    using Sprite = eng::Asset<eng::TextureSource>;

    int id = 0;
    int amount = 0;
    int price = 0;
    /// Its first two children are the price contents, hidden once bought.
    eng::Ref<eng::Button> purchaseButton;
    eng::Ref<eng::Image> jewelImage;
    eng::Ref<AutoCoorrectGameObj> myAutoCorrect;
    eng::Image* buttonRenderer = nullptr;
    Sprite _lockSprite, _lockButton, _normalButton, _normalSprite;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;

    void Construct(const Sprite& lockSprite, const Sprite& lockButtonSprite, const Sprite& normalSprite,
                   const Sprite& normalButton);
    /// true = bought.
    void SetLockStatus(bool value);
};

}  // namespace Tovarn
