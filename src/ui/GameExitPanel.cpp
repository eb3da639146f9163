/*
 * Toggles the leave question on the Escape key and answers its buttons. The panel's own active
 * flag is the only state, so the key and the no button cannot disagree about whether it is open.
 */
#include "ui/GameExitPanel.h"

#include "platform/Input.h"
#include "platform/RequireRefs.h"
#include "ui/MenuScene.h"
#include "services/SoundManager.h"

namespace Tovarn {

void GameExitPanel::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("gameExitPanel", gameExitPanel);
}

void GameExitPanel::Validate() { eng::RequireRefs(*this, {"gameExitPanel"}); }

void GameExitPanel::Awake() {
    if (gameExitPanel) gameExitPanel->SetActive(false);
}

void GameExitPanel::Update() {
    if (!gameExitPanel || !eng::Input::GetKeyDown(eng::KeyCode::Escape)) return;
    gameExitPanel->SetActive(!gameExitPanel->activeSelf());
}

void GameExitPanel::OnYesButtonClilck() { menu_scene::LoadMainMenu(); }

// Runs on every disable of this component, not just after a yes.
void GameExitPanel::OnDisable() { if (auto* sound = Tovarn::SoundManager::Active()) sound->DisableAllSound(); }

void GameExitPanel::OnNOButtonClick() {
    if (gameExitPanel) gameExitPanel->SetActive(false);
}

}  // namespace Tovarn
