/*
 * Picks the sprite by language and puts it on the image found in Awake. Enabling corrects at once
 * and then subscribes, so a language change that came while the component was disabled is still
 * picked up.
 */
#include "ui/AutoImageCorrect.h"

#include "platform/RequireRefs.h"
#include "platform/ui/Image.h"
#include "ui/LanguageManager.h"

namespace Tovarn {

void AutoImageCorrect::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("englishSprite", englishSprite);
    v("arabicSprite", arabicSprite);
    v("setNative", setNative);
}

void AutoImageCorrect::Validate() {
    if (eng::RequireRefs(*this, {"englishSprite", "arabicSprite"})) eng::RequireComponent<eng::Image>(*this);
}

void AutoImageCorrect::Awake() { myRenderer = GetComponent<eng::Image>(); }

void AutoImageCorrect::OnEnable() {
    CorrectSprite(LanguageManager::Current());
    LanguageManager::OnLanguageChange += {this, &AutoImageCorrect::CorrectSprite};
}

void AutoImageCorrect::OnDisable() { LanguageManager::OnLanguageChange -= {this, &AutoImageCorrect::CorrectSprite}; }

// Any language other than Arabic gets the English sprite. Without an image there is nothing to
// set, so the call ends early.
void AutoImageCorrect::CorrectSprite(Language lang) {
    if (!myRenderer) return;
    myRenderer->SetSprite(lang == Language::Arabic ? arabicSprite : englishSprite);
    if (setNative) myRenderer->SetNativeSize();
}

}  // namespace Tovarn
