/*
 * Draws one shop entry as owned or for sale. The page that holds the entry decides which and
 * passes in the matching background; nothing here reads the purchase state.
 */
#include "ui/Character.h"

#include "core/Extensions.h"
#include "platform/RequireRefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace Tovarn {

void Character::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("id", id);
    v("unlockButton", unlockButton);
    v("prise", prise);
    v("priseTag", priseTag);
    v("equippedImage", equippedImage);
    v("bgImage", bgImage);
}

// The background is not required here because FindBackground can supply it. Ids 0 to 7 and a price
// of 0 pass; an id of 8 is reported, and then the price is not checked.
void Character::Validate() {
    if (!eng::RequireRefs(*this, {"unlockButton", "priseTag", "equippedImage"})) return;
    if (id < 0 || id >= 8) eng::LoadFailed(*this, "id", "is " + std::to_string(id) + "; characters are 0 to 7");
    else if (prise < 0) eng::LoadFailed(*this, "prise", "is negative");
}

void Character::Awake() { FindBackground(); }

void Character::FindBackground() {
    if (!bgImage) bgImage = GetComponent<eng::Image>();
}

void Character::SetUnlocked(bool unlocked, const eng::Asset<eng::TextureSource>& bgSprite) {
    // The page's enable runs before the entries under it wake, so the first showing looks it up.
    FindBackground();
    if (bgImage) bgImage->SetSprite(bgSprite);
    // The buy button and price tag show exactly when the owned mark does not.
    if (unlockButton) Extensions::ToggleGameObject(unlockButton->gameObject(), !unlocked);
    Extensions::ToggleGameObject(priseTag, !unlocked);
    Extensions::ToggleGameObject(equippedImage, unlocked);
}

}  // namespace Tovarn
