#pragma once
// On a text label: shows a word of the table in the current language, with that language's font
// and size, and follows every language change while enabled.
#include <string>

#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/text/Font.h"
#include "ui/Words.h"

namespace eng {
class Text;
}

namespace Tovarn {

class AutoWordCorrect : public eng::Component {
public:
    Words::words word{};
    bool newLineExtra = false;
    /// Shown before the word as written, never shaped.
    std::string extra;
    eng::Asset<eng::Font> arabic, english;
    float arabicSize = 30, englishSize = 30;
    eng::Text* text = nullptr;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void CorrectTheWord(Language lang);
    void SetText();
};

}  // namespace Tovarn
