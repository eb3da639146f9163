#pragma once
// The menu's loading panel: shown when play starts, it tells the player what the voyage is for,
// then after two seconds of real time loads the play scene.
#include <string_view>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace eng {
class Text;
}

class InstructionPanelController : public eng::Component {
public:
    /// Real seconds the panel stays before the play scene starts to load, whatever the time scale.
    static constexpr float kLoadDelaySeconds = 2;

    /// The panel's words, kept together so that another language can take their place.
    struct Texts {
        std::string_view heading, body, loading;
    };
    static constexpr Texts kEnglish{"INSTRUCTIONS",
                                    "YOU HAVE TO COMPLETE THE GAME (36 LEVELS) TO SEE THE REAL TREASURE MAP.",
                                    "Loading"};

    eng::Ref<eng::Text> headingLabel, bodyLabel, loadingLabel;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;

    eng::Routine LoadGameScene();
};
