/*
 * Shows one of two game objects according to the current language. Enabling applies the language
 * once and then subscribes CorrectSprite to later changes, until disabling ends that; with
 * forceHide set, enabling does neither.
 */
#include "ui/AutoCoorrectGameObj.h"

#include "core/Extensions.h"
#include "platform/RequireRefs.h"
#include "ui/LanguageManager.h"

namespace Tovarn {

void AutoCoorrectGameObj::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("englishGameObj", englishGameObj);
    v("arabicGameObj", arabicGameObj);
    v("forceHide", forceHide);
}

void AutoCoorrectGameObj::Validate() { eng::RequireRefs(*this, {"englishGameObj", "arabicGameObj"}); }

void AutoCoorrectGameObj::OnEnable() {
    if (forceHide) return;
    // Changes raised while this was disabled were not heard, so the current language is applied
    // before subscribing.
    CorrectSprite(LanguageManager::Current());
    LanguageManager::OnLanguageChange += {this, &AutoCoorrectGameObj::CorrectSprite};
}

// Removing a subscription that was never made does nothing, so a force-hidden enable is safe.
void AutoCoorrectGameObj::OnDisable() {
    LanguageManager::OnLanguageChange -= {this, &AutoCoorrectGameObj::CorrectSprite};
}

// Any language other than Arabic selects the English object.
void AutoCoorrectGameObj::CorrectSprite(Language lang) {
    bool ar = lang == Language::Arabic;
    Extensions::ToggleGameObject(arabicGameObj, ar);
    Extensions::ToggleGameObject(englishGameObj, !ar);
}

void AutoCoorrectGameObj::ForceHide(bool hide) {
    forceHide = !hide;
    if (!hide) {
        Extensions::ToggleGameObject(arabicGameObj, false);
        Extensions::ToggleGameObject(englishGameObj, false);
    }
}

}  // namespace Tovarn
