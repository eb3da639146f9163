#pragma once
// The bottom page of the menu: the title and the play button. The map, shops and settings get
// their buttons here when those pages exist.
#include <string_view>

#include "platform/Ref.h"
#include "ui/UIScreen.h"

namespace eng {
class Text;
}

class MainmenuPanelController : public UINavigationSystem::UIScreen {
public:
    /// The page's words, kept together so that another language can take their place.
    struct Texts {
        std::string_view title, tagline, play;
    };
    static constexpr Texts kEnglish{"SLING AHOY", "Fling your crew across the sea!", "PLAY"};

    eng::Ref<eng::Text> titleLabel, taglineLabel, playLabel;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;

    /// Empties the page stack, then starts play (an interstitial maybe, then the loading panel).
    void OnPlayButtonClick();
};
