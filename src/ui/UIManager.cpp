/*
 * Puts the menu's pages on the page stack and turns the Escape key or an on-screen button into one
 * shared event. The pages and overlays subscribe to that event themselves, so the manager needn't
 * know which of them is on top.
 */
#include "ui/UIManager.h"

#include "services/AdvertisingPort.h"
#include "core/Extensions.h"
#include "core/GameManager.h"
#include "platform/Input.h"
#include "platform/RequireRefs.h"
#include "services/DatabaseManager.h"
#include "ui/ScreenManager.h"

using UINavigationSystem::ScreenManager;

namespace Tovarn {

// Static, so it outlasts the manager of any one scene; that is why pages and overlays unsubscribe
// when they are destroyed.
UIManager::BackPress UIManager::OnBackPress;

void UIManager::Visit(eng::FieldVisitor& v) {
    Singleton<UIManager>::Visit(v);
    v("mainMenuScreen", mainMenuScreen);
    v("checkpointScreen", checkpointScreen);
    v("characterSelectionScreen", characterSelectionScreen);
    v("mapScreen", mapScreen);
    v("settingScreen", settingScreen);
    v("instructionPanel", instructionPanel);
    v("gameExitFragment", gameExitFragment);
}

// The other pages come and go with the menu's content; these three the menu cannot do without.
void UIManager::Validate() { eng::RequireRefs(*this, {"mainMenuScreen", "instructionPanel", "gameExitFragment"}); }

void UIManager::Start() {
    // The main menu goes on first, so that a map opened below lies over it and going back leads to
    // the menu.
    ScreenManager::AddScreen(mainMenuScreen, true);
    ScreenManager::AddExitFragment(gameExitFragment, false);
    GameManager* gm = GameManager::Instance();
    if (gm->gameState == GameState::Completed) {
        eng::Debug::Log("Activating MAP Screen");
        ActivateMapScreen();
        // Completed becomes Over once the map was asked for, so the same finished game does not
        // open the map at the next start.
        gm->gameState = GameState::Over;
    }
}

void UIManager::Update() {
    if (eng::Input::GetKeyDown(eng::KeyCode::Escape) && OnBackPress.HasSubscribers()) OnBackPress.Raise();
}

void UIManager::OnBackButtonPress() {
    if (OnBackPress.HasSubscribers()) OnBackPress.Raise();
}

// A page the menu does not hold yet is left unopened (AddScreen ignores none).
void UIManager::ActivateMapScreen() { ScreenManager::AddScreen(mapScreen, true); }
void UIManager::ActivateCheckPointScreen() { ScreenManager::AddScreen(checkpointScreen, true); }
void UIManager::ActivateSettingScreen() { ScreenManager::AddScreen(settingScreen, true); }
void UIManager::ActivateCharacterSelectionScreen() { ScreenManager::AddScreen(characterSelectionScreen, true); }

void UIManager::StartGamePlay() {
    // The panel is shown whether or not an ad was allowed or an ad port exists, so play never
    // hangs on the ad.
    if (DatabaseManager::Instance()->GetAllowOnPlay()) {
        if (AdvertisingPort* ads = AdvertisingPort::current()) ads->ShowAdMobInterstitials();
    }
    Extensions::ToggleGameObject(instructionPanel, true);
}

}  // namespace Tovarn
