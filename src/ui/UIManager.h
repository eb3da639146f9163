#pragma once
// The menu scene's controller: holds the pages, builds the page stack when the scene starts,
// turns the back key into OnBackPress for whichever page or dialogue is on top, and starts play.
// It belongs to the menu scene and is made anew with it.
#include "core/base/Singleton.h"
#include "platform/Event.h"
#include "ui/UIFragment.h"
#include "ui/UIScreen.h"

namespace Tovarn {

class UIManager : public Singleton<UIManager> {
public:
    static constexpr bool kLivesWithScene = true;

    using BackPress = eng::Event<>;
    /// The back key (or an on-screen back button); the top page or dialogue is its one handler.
    static BackPress OnBackPress;

    eng::Ref<UINavigationSystem::UIScreen> mainMenuScreen;
    eng::Ref<UINavigationSystem::UIScreen> checkpointScreen;
    eng::Ref<UINavigationSystem::UIScreen> characterSelectionScreen;
    eng::Ref<UINavigationSystem::UIScreen> mapScreen;
    eng::Ref<UINavigationSystem::UIScreen> settingScreen;
    /// The loading panel shown when play starts; it loads the play scene itself.
    eng::Ref<eng::GameObject> instructionPanel;
    eng::Ref<UINavigationSystem::UIFragment> gameExitFragment;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Start() override;
    void Update() override;

    void OnBackButtonPress();
    void ActivateMapScreen();
    void ActivateCheckPointScreen();
    void ActivateSettingScreen();
    void ActivateCharacterSelectionScreen();
    /// An interstitial when the remote settings allow one at the start of play, then the
    /// loading panel.
    void StartGamePlay();
};

}  // namespace Tovarn
