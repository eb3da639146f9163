#pragma once
// A long press on an interface element (the HUD's level counter) that opens the developer
// panel: nothing a player taps by chance, and nothing drawn.
#include "platform/Ref.h"
#include "platform/ui/Selectable.h"

class SettingPanelController;

class DeveloperPanelGesture : public eng::Selectable {
public:
    /// Real seconds the element must be held.
    static constexpr float kHoldSeconds = 2;

    eng::Ref<SettingPanelController> developerPanel;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Update() override;

private:
    float held_ = 0;
    bool opened_ = false;
};
