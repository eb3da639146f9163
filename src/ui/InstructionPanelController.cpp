#include "ui/InstructionPanelController.h"

#include "platform/SceneManager.h"
#include "platform/ui/Text.h"

void InstructionPanelController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("headingLabel", headingLabel);
    v("bodyLabel", bodyLabel);
    v("loadingLabel", loadingLabel);
}

void InstructionPanelController::OnEnable() {
    const Texts& t = kEnglish;
    if (headingLabel) headingLabel->SetText(std::string(t.heading));
    if (bodyLabel) bodyLabel->SetText(std::string(t.body));
    if (loadingLabel) loadingLabel->SetText(std::string(t.loading));
    StartCoroutine(LoadGameScene(), "LoadGameScene");
}

eng::Routine InstructionPanelController::LoadGameScene() {
    co_await eng::WaitForSecondsRealtime(kLoadDelaySeconds);
    eng::SceneManager::LoadAsync("game");
}
