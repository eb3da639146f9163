/*
 * Shows a pack as on sale or bought by swapping two pairs of sprites and switching the button and
 * its price contents to match. Construct has to run before SetLockStatus, which takes the sprites
 * from the fields that Construct fills.
 */
#include "ui/ProductCheckPoint.h"

#include "core/Extensions.h"
#include "platform/RequireRefs.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/AutoCoorrectGameObj.h"

namespace Tovarn {

void ProductCheckPoint::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("id", id);
    v("amount", amount);
    v("price", price);
    v("purchaseButton", purchaseButton);
    v("jewelImage", jewelImage);
    v("myAutoCorrect", myAutoCorrect);
}

void ProductCheckPoint::Validate() {
    // The early return matters: the next check dereferences purchaseButton, which is only known to
    // be set when this one passes.
    if (!eng::RequireRefs(*this, {"purchaseButton", "jewelImage", "myAutoCorrect"})) return;
    if (purchaseButton->transform()->childCount() < 2)
        eng::LoadFailed(*this, "purchaseButton", "needs its price contents as its first two children");
    else if (amount <= 0 || price < 0)
        eng::LoadFailed(*this, amount <= 0 ? "amount" : "price", "must be a positive amount and a price of 0 or more");
}

// All four parameters have the same type, so arguments in the wrong order still compile. The order
// is locked sprite, locked button, normal sprite, normal button.
void ProductCheckPoint::Construct(const Sprite& lockSprite, const Sprite& lockButtonSprite, const Sprite& normalSprite,
                                  const Sprite& normalButton) {
    _lockSprite = lockSprite;
    _lockButton = lockButtonSprite;
    _normalSprite = normalSprite;
    _normalButton = normalButton;
}

void ProductCheckPoint::SetLockStatus(bool value) {
    if (!purchaseButton) return;
    buttonRenderer = purchaseButton->GetComponent<eng::Image>();
    if (jewelImage) jewelImage->SetSprite(value ? _lockSprite : _normalSprite);
    if (buttonRenderer) buttonRenderer->SetSprite(value ? _lockButton : _normalButton);
    purchaseButton->SetInteractable(!value);
    eng::Transform* t = purchaseButton->transform();
    // The second bound keeps a button with fewer than two children from being read past its end.
    // Children from the third on are left as they are.
    for (int i = 0; i < 2 && i < t->childCount(); ++i) Extensions::ToggleGameObject(t->GetChild(i)->gameObject(), !value);
    if (myAutoCorrect) myAutoCorrect->ForceHide(!value);
}

}  // namespace Tovarn
