/*
 * Writes one table word into the label found in Awake, together with the font and size of the
 * language. Enabling subscribes and corrects at once; each later change runs the same path through
 * CorrectTheWord to SetText.
 */
#include "ui/AutoWordCorrect.h"

#include <cmath>

#include "platform/RequireRefs.h"
#include "platform/ui/Text.h"
#include "ui/LanguageManager.h"

namespace Tovarn {

void AutoWordCorrect::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("word", word);
    v("newLineExtra", newLineExtra);
    v("extra", extra);
    v("arabic", arabic);
    v("english", english);
    v("arabicSize", arabicSize);
    v("englishSize", englishSize);
}

// A label without its fonts would silently keep the other language's glyphs; say so at load.
void AutoWordCorrect::Validate() {
    if (eng::RequireRefs(*this, {"arabic", "english"})) eng::RequireComponent<eng::Text>(*this);
}

void AutoWordCorrect::Awake() { text = GetComponent<eng::Text>(); }

void AutoWordCorrect::OnEnable() {
    LanguageManager::OnLanguageChange += {this, &AutoWordCorrect::CorrectTheWord};
    CorrectTheWord(LanguageManager::Current());
}

void AutoWordCorrect::OnDisable() { LanguageManager::OnLanguageChange -= {this, &AutoWordCorrect::CorrectTheWord}; }

// The argument picks only the font and size; SetText asks LanguageManager for the word itself.
void AutoWordCorrect::CorrectTheWord(Language lang) {
    if (!text) return;
    bool ar = lang == Language::Arabic;
    text->font = ar ? arabic : english;
    // The label takes whole sizes, so a size of 30.5 becomes 31.
    text->fontSize = int(std::lround(ar ? arabicSize : englishSize));
    SetText();
}

void AutoWordCorrect::SetText() {
    if (!text) return;
    // With extra "5" and newLineExtra set, the label reads "5", a line break, then the word.
    text->SetText(extra + (newLineExtra ? "\n" : "") + LanguageManager::Instance()->GetText(word));
}

}  // namespace Tovarn
