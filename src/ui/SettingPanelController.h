#pragma once
// The play scene's developer panel: time scale, trajectory line, the cannon's input method and a
// jump to a chosen level. Players never see it: a long press on the HUD's level counter or the
// program's developer option opens it.
#include <string>

#include "core/SettingPanelControllerEvents.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace eng {
class Text;
class Toggle;
}  // namespace eng

/// Raises the events of SettingPanelControllerEvents.
class SettingPanelController : public eng::Component, public SettingPanelControllerEvents {
public:
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Text> speedText;
    eng::Ref<eng::Toggle> drawLineToggle;
    /// Shows the level play would start at (optional).
    eng::Ref<eng::Text> levelText;
    /// Play resumes at selectedLevel + 1; -1 is no choice (the stored checkpoint).
    int selectedLevel = -1;

    /// Whether the program was started for development (the panel opens with the scene).
    static inline bool developerMode = false;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Start() override;
    void OnEnable() override;

    void ChangeSpeed(float speed);
    void OnLineToggleChange(bool isOn);
    void OnInputMethodChange(bool isV1);
    void OnLevelSelect(int level);
    /// A level slider's value: the level chosen is the slider's whole number.
    void OnLevelSliderChange(float value);
    void OnStartButtonClick();
    void Reset();
    void OnSaveButtonClick();
    /// Shows the panel (the hidden gesture and the developer option call this).
    void OpenPanel();

    /// The time scale as the engine writes a number by default: 1 as "1", 0.5 as "0.5".
    static std::string SpeedText(float speed);
};
