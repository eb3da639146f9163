#pragma once
// The menu's exit dialogue, opened by the back key on the main menu: yes leaves the game, no
// (or the back key again) closes the dialogue.
#include <string_view>

#include "platform/Ref.h"
#include "ui/UIFragment.h"

namespace eng {
class Text;
}

namespace Tovarn {

class ExitDialogPanel : public UINavigationSystem::UIFragment {
public:
    /// The dialogue's words, kept together so that another language can take their place.
    struct Texts {
        std::string_view title, question, yes, no;
    };
    static constexpr Texts kEnglish{"ABANDON SHIP?", "Do you want to leave the game?", "YES", "NO"};

    eng::Ref<eng::Text> titleLabel, questionLabel, yesLabel, noLabel;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;

    void OnYesButton();
    void OnNoButton();
};

}  // namespace Tovarn
