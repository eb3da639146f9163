/*
 * Fills the panel from the engine's time scale and the game manager's line setting, and passes
 * each change on. Speed goes to the engine at once, while the line and input choices go out as
 * events. The level waits in selectedLevel until the start button hands it to the game manager and
 * reloads the active scene.
 */
#include "ui/SettingPanelController.h"

#include <cstdio>

#include "core/Extensions.h"
#include "core/GameManager.h"
#include "platform/RequireRefs.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

void SettingPanelController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("panel", panel);
    v("speedText", speedText);
    v("drawLineToggle", drawLineToggle);
    v("selectedLevel", selectedLevel);
    v("levelText", levelText);
}

void SettingPanelController::Validate() { eng::RequireRefs(*this, {"panel", "speedText", "drawLineToggle"}); }

void SettingPanelController::Start() {
    if (developerMode) OpenPanel();
}

void SettingPanelController::OnEnable() {
    speedText->SetText(SpeedText(eng::Time::timeScale()));
    // Set without notifying, so that showing the stored value is not taken for a new choice.
    drawLineToggle->SetIsOnWithoutNotify(GameManager::Instance()->showLine);
}

std::string SettingPanelController::SpeedText(float speed) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(speed));
    return buf;
}

void SettingPanelController::ChangeSpeed(float speed) {
    eng::Time::SetTimeScale(speed);
    speedText->SetText(SpeedText(speed));
}

void SettingPanelController::OnLineToggleChange(bool isOn) {
    GameManager::Instance()->showLine = isOn;
    if (LineChangeEvent.HasSubscribers()) LineChangeEvent.Raise(isOn);
}

void SettingPanelController::OnInputMethodChange(bool isV1) {
    if (InputMethodEvent.HasSubscribers()) InputMethodEvent.Raise(isV1);
}

void SettingPanelController::OnLevelSelect(int level) { selectedLevel = level; }

void SettingPanelController::OnLevelSliderChange(float value) {
    // The cast drops the fraction toward zero: 4.9 chooses 4, shown as "5", and -0.5 chooses 0,
    // not -1.
    OnLevelSelect(int(value));
    if (levelText) levelText->SetText(selectedLevel < 0 ? "-" : std::to_string(selectedLevel + 1));
}

void SettingPanelController::OnStartButtonClick() {
    GameManager* gm = GameManager::Instance();
    // Both fields are written before Reset asks for the reload, so the choice is in place when the
    // scene starts again.
    gm->currentLevel = selectedLevel;
    gm->JumperLevel = selectedLevel;
    Reset();
    Tovarn::Extensions::ToggleGameObject(panel, false);
}

void SettingPanelController::Reset() { eng::SceneManager::LoadAsync(eng::SceneManager::ActiveName()); }

void SettingPanelController::OnSaveButtonClick() { Tovarn::Extensions::ToggleGameObject(panel, false); }

void SettingPanelController::OpenPanel() {
    // Refreshed before it is shown, since the time scale or the line setting may have changed
    // after this component was enabled.
    OnEnable();
    Tovarn::Extensions::ToggleGameObject(panel, true);
}
