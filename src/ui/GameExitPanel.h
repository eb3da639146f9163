#pragma once
// The play scene's answer to the back key: a panel asking whether to leave for the menu. The
// key opens it and a second press closes it again.
#include "platform/Component.h"

namespace Tovarn {

class GameExitPanel : public eng::Component {
public:
    eng::Ref<eng::GameObject> gameExitPanel;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    /// Every play scene starts with the panel hidden.
    void Awake() override;
    void Update() override;
    /// Leaving the play scene silences its cues.
    void OnDisable() override;

    void OnYesButtonClilck();
    void OnNOButtonClick();
};

}  // namespace Tovarn
