/*
 * Gives a page its default back handling, a click sound and a step back on the page stack, and
 * ties that handler to the shared back event.
 */
#include "ui/UIScreen.h"

#include "core/Extensions.h"
#include "platform/Debug.h"
#include "ui/ScreenManager.h"
#include "ui/UIManager.h"
#include "services/SoundManager.h"

namespace UINavigationSystem {

void UIScreen::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("hasExitDialouge", hasExitDialouge);
}

void UIScreen::OnDestroy() { RemoveFromEvent(); }

void UIScreen::OnBackPress() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    eng::Debug::Log("Virtual");
    ScreenManager::Back();
}

void UIScreen::SetActive(bool status) { Tovarn::Extensions::ToggleGameObject(gameObject(), status); }

// The method is virtual, so the event reaches a subclass's override, such as the one in
// SettingsPanel. RemoveFromEvent must name the same object and method to undo this.
void UIScreen::AddToEvent() { Tovarn::UIManager::OnBackPress += {this, &UIScreen::OnBackPress}; }

void UIScreen::RemoveFromEvent() { Tovarn::UIManager::OnBackPress -= {this, &UIScreen::OnBackPress}; }

}  // namespace UINavigationSystem
