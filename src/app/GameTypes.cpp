/*
 * Registers the game's component classes with the engine under string names, together with the
 * methods that are given names and the base class where one is declared. It also sets the hook
 * through which DatabaseManager hands two values to GameManager. The chained Method and Base calls
 * belong to the component at the head of their chain. PlayBalanceLevel shows the order of calls:
 * eng::RegisterEngineTypes, then RegisterGameTypes, then the loading of the first scene.
 */
#include "app/GameTypes.h"

#include "camera/Calc.h"
#include "camera/CameraController.h"
#include "camera/CanvasAdjust.h"
#include "camera/CameraHeightAdjustIpad.h"
#include "camera/CameraHightAdjustable.h"
#include "camera/CameraSize.h"
#include "camera/ParalaxHeight.h"
#include "core/AnimationEventController.h"
#include "core/EventManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/CarpetController.h"
#include "hazards/BirdController.h"
#include "hazards/OctopusController.h"
#include "hazards/Shark.h"
#include "hazards/SharkController.h"
#include "landing/EnemyShipController.h"
#include "landing/IcelandController.h"
#include "landing/LandingController.h"
#include "landing/PillarController.h"
#include "landing/PotController.h"
#include "landing/ShipController.h"
#include "launch/CanonController.h"
#include "launch/CanonControllerV2.h"
#include "launch/CharacterConotroller.h"
#include "launch/DestroyCollider.h"
#include "launch/Pirate.h"
#include "app/PlayerBot.h"
#include "launch/SlingshootController.h"
#include "services/AdMobAdsController.h"
#include "services/DatabaseManager.h"
#include "services/SoundManager.h"
#include "scenery/BackgroundController.h"
#include "scenery/Cloud.h"
#include "scenery/CloudController.h"
#include "scenery/WaterController.h"
#include "ui/GameExitPanel.h"
#include "ui/GameOverPanelController.h"
#include "ui/HUDPanelController.h"
#include "ui/ReviveAdPanel.h"
#include "ui/SaveNotice.h"
#include "ui/ScreenController.h"
#include "ui/ExitDialogPanel.h"
#include "ui/InstructionPanelController.h"
#include "ui/MainmenuPanelController.h"
#include "ui/UIFragment.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/AutoCoorrectGameObj.h"
#include "ui/AutoImageCorrect.h"
#include "ui/AutoWordCorrect.h"
#include "ui/Character.h"
#include "ui/CharacterSelectionPanel.h"
#include "ui/CheckpointPurchasePanel.h"
#include "ui/DeveloperPanelGesture.h"
#include "ui/InstructionController.h"
#include "ui/LanguageManager.h"
#include "ui/MapControlPanel.h"
#include "ui/ProductCheckPoint.h"
#include "ui/SettingPanelController.h"
#include "ui/SettingsPanel.h"
#include "ui/ShareAndRateUs.h"

// A balance run calls this again for each play in the same process, so whatever is added here must
// stand being repeated. The strings are separate from the C++ names: the compiler checks that the
// class and method exist, but not that the text beside them matches. Renaming a method in C++
// therefore leaves its registered name as it was until the string is changed too.
void RegisterGameTypes() {
    using eng::RegisterComponent;
    RegisterComponent<GameManager>("GameManager");
    RegisterComponent<GameController>("GameController");
    RegisterComponent<DatabaseManager>("DatabaseManager");
    // The registered name drops the namespace: Tovarn::EventManager becomes "EventManager". Two
    // classes with the same short name in different namespaces would ask for the same string, so a
    // new component needs a short name not yet used here.
    RegisterComponent<Tovarn::EventManager>("EventManager");
    RegisterComponent<AdMobAdsController>("AdMobAdsController");
    // The strings keep the capitals of the C++ methods, which differ within this list:
    // "OnPillarUP" stands beside "OnIcelandUp". Not every entry starts with On either, as
    // ShipMoves and DisableAllSound show, so a name is best copied from here and not formed by
    // pattern.
    RegisterComponent<Tovarn::SoundManager>("SoundManager")
        .Method("OnButtonClick", &Tovarn::SoundManager::OnButtonClick)
        .Method("OnBabyDunk", &Tovarn::SoundManager::OnBabyDunk)
        .Method("OnIcelandUp", &Tovarn::SoundManager::OnIcelandUp)
        .Method("OnIcelandDown", &Tovarn::SoundManager::OnIcelandDown)
        .Method("OnGemCollect", &Tovarn::SoundManager::OnGemCollect)
        .Method("OnGameOver", &Tovarn::SoundManager::OnGameOver)
        .Method("OnGameComplete", &Tovarn::SoundManager::OnGameComplete)
        .Method("OnSharkBite", &Tovarn::SoundManager::OnSharkBite)
        .Method("OnBirdHit", &Tovarn::SoundManager::OnBirdHit)
        .Method("OnSlingshootFire", &Tovarn::SoundManager::OnSlingshootFire)
        .Method("OnInWater", &Tovarn::SoundManager::OnInWater)
        .Method("OnBabyThrow", &Tovarn::SoundManager::OnBabyThrow)
        .Method("OnCanonFire", &Tovarn::SoundManager::OnCanonFire)
        .Method("DisableAllSound", &Tovarn::SoundManager::DisableAllSound)
        .Method("SetMixerVolumes", &Tovarn::SoundManager::SetMixerVolumes)
        .Method("OnPillarUP", &Tovarn::SoundManager::OnPillarUP)
        .Method("OnPillarDown", &Tovarn::SoundManager::OnPillarDown)
        .Method("OnBouyRotate", &Tovarn::SoundManager::OnBouyRotate)
        .Method("ShipMoves", &Tovarn::SoundManager::ShipMoves)
        .Method("SetSFX", &Tovarn::SoundManager::SetSFX)
        .Method("SetMusic", &Tovarn::SoundManager::SetMusic);
    RegisterComponent<BackgroundController>("BackgroundController");
    RegisterComponent<Tovarn::CloudController>("CloudController");
    RegisterComponent<Tovarn::Cloud>("Cloud");
    RegisterComponent<WaterController>("WaterController");
    // One method is registered by name here. A component without a Method call, such as
    // WaterController above, is known by its class name but gets no method names from this
    // function.
    RegisterComponent<AnimationEventController>("AnimationEventController")
        .Method("InvokeAnimationCompleteEvent", &AnimationEventController::InvokeAnimationCompleteEvent);
    RegisterComponent<ShipController>("ShipController");
    RegisterComponent<CameraController>("CameraController");
    RegisterComponent<CameraSize>("CameraSize");
    RegisterComponent<CanvasAdjust>("CanvasAdjust");
    RegisterComponent<Tovarn::Calc>("Calc");
    RegisterComponent<Tovarn::CameraHightAdjustable>("CameraHightAdjustable");
    // Base tells the registry about the parent class, since C++ gives a program no run-time list
    // of a class's bases. The parent is registered one line earlier, and the other parents
    // registered in this function also come before the classes that name them.
    RegisterComponent<CameraHeightAdjustIpad>("CameraHeightAdjustIpad").Base<Tovarn::CameraHightAdjustable>();
    RegisterComponent<Tovarn::ParalaxHeight>("ParalaxHeight");

    RegisterComponent<Pirate>("Pirate").Method("InvokePirateDisableEvent", &Pirate::InvokePirateDisableEvent);
    RegisterComponent<CharacterConotroller>("CharacterConotroller");
    RegisterComponent<Tovarn::SlingshootController>("SlingshootController")
        .Method("OnSliderValueChange", &Tovarn::SlingshootController::OnSliderValueChange);
    RegisterComponent<DestroyCollider>("DestroyCollider");
    RegisterComponent<CanonController>("CanonController").Method("FirePirate", &CanonController::FirePirate);
    // Registered beside CanonController as a type of its own: neither names the other as its base,
    // and FirePirate is registered on CanonController alone.
    RegisterComponent<CanonControllerV2>("CanonControllerV2");
    // PlayBalanceLevel adds this component from code with AddComponent<PlayerBot> and then sets
    // its target level and errors.
    RegisterComponent<PlayerBot>("PlayerBot");
    // Four of the classes below declare this one as their base: IcelandController,
    // ShipLandController, PillarController and PotController. A further class that the registry
    // should know as a LandingController needs the same Base call.
    RegisterComponent<LandingController>("LandingController");
    RegisterComponent<IcelandController>("IcelandController")
        .Base<LandingController>()
        .Method("OnIcelandSink", &IcelandController::OnIcelandSink);
    // EnemyShipController declares no base, while ShipLandController on the next line declares
    // LandingController. CarpetController further down has none either, so the registry gets no
    // link from those two to LandingController.
    RegisterComponent<EnemyShipController>("EnemyShipController");
    RegisterComponent<ShipLandController>("ShipLandController").Base<LandingController>();
    RegisterComponent<CanonBall>("CanonBall");
    // IcelandUp and IcelandDown each register one method under a different name, so a reference by
    // name to one has to change along with the component when it is moved to the other.
    RegisterComponent<IcelandUp>("IcelandUp").Method("InvokeIcelandUpEvent", &IcelandUp::InvokeIcelandUpEvent);
    RegisterComponent<IcelandDown>("IcelandDown").Method("InvokeIcelandDownEvent", &IcelandDown::InvokeIcelandDownEvent);
    RegisterComponent<PillarController>("PillarController").Base<LandingController>();
    RegisterComponent<CarpetController>("CarpetController");
    RegisterComponent<PotController>("PotController")
        .Base<LandingController>()
        .Method("OnAnimationComplete", &PotController::OnAnimationComplete);
    RegisterComponent<SharkController>("SharkController");
    RegisterComponent<Shark>("Shark");
    // DestroyShark is registered here and again on JumpSharkEvents. Each entry points to its own
    // class's function, so the name alone does not say which one is meant; the component does. A
    // change to one function leaves the other entry as it is.
    RegisterComponent<JumpShark>("JumpShark").Base<Shark>().Method("DestroyShark", &JumpShark::DestroyShark);
    RegisterComponent<JumpSharkEvents>("JumpSharkEvents").Method("DestroyShark", &JumpSharkEvents::DestroyShark);
    RegisterComponent<OctopusController>("OctopusController");
    RegisterComponent<Octopus>("Octopus");
    RegisterComponent<OctopusHand>("OctopusHand");
    RegisterComponent<BirdController>("BirdController");
    RegisterComponent<Bird>("Bird");
    // AttackBird adds no method names; the entry gives it a name of its own and declares it as a
    // Bird.
    RegisterComponent<AttackBird>("AttackBird").Base<Bird>();
    RegisterComponent<HUDPanelController>("HUDPanelController")
        .Method("OnFireButtonClick", &HUDPanelController::OnFireButtonClick)
        .Method("OnCheckPointToggleClick", &HUDPanelController::OnCheckPointToggleClick)
        .Method("OnJewelAnimationComplete", &HUDPanelController::OnJewelAnimationComplete);
    RegisterComponent<SaveNotice>("SaveNotice");
    // The strings follow the C++ spelling letter for letter, as in ActivateRewarePanel. Altering
    // the text alone would still compile, but the method would then be registered under another
    // name.
    RegisterComponent<ScreenController>("ScreenController")
        .Method("ActivateGameOverPanel", &ScreenController::ActivateGameOverPanel)
        .Method("ActivateRewarePanel", &ScreenController::ActivateRewarePanel)
        .Method("ActivateMainMenuPanel", &ScreenController::ActivateMainMenuPanel)
        .Method("ActivateInstructionPanel", &ScreenController::ActivateInstructionPanel);
    RegisterComponent<ReviveAdPanel>("ReviveAdPanel")
        .Method("OnRewardButtonClick", &ReviveAdPanel::OnRewardButtonClick)
        .Method("OnGetGemButtonClick", &ReviveAdPanel::OnGetGemButtonClick)
        .Method("OnNoThanksButtonClick", &ReviveAdPanel::OnNoThanksButtonClick)
        .Method("OnJewelryAnimComplete", &ReviveAdPanel::OnJewelryAnimComplete);
    RegisterComponent<GameOverPanelController>("GameOverPanelController")
        .Method("OnRestertButtonClick", &GameOverPanelController::OnRestertButtonClick)
        .Method("OnExitButtonClick", &GameOverPanelController::OnExitButtonClick);
    // The yes and no handlers here do not share their names with those of ExitDialogPanel below:
    // OnYesButtonClilck and OnNOButtonClick here, OnYesButton and OnNoButton there. A name that
    // fits one panel is not registered on the other.
    RegisterComponent<Tovarn::GameExitPanel>("GameExitPanel")
        .Method("OnYesButtonClilck", &Tovarn::GameExitPanel::OnYesButtonClilck)
        .Method("OnNOButtonClick", &Tovarn::GameExitPanel::OnNOButtonClick);

    using UINavigationSystem::UIFragment;
    using UINavigationSystem::UIScreen;
    // OnBackPress is registered on UIScreen and on UIFragment, each time for that class's own
    // method. The panels that declare one of the two as their base do not list it again. The entry
    // on UIManager is a different string, OnBackButtonPress.
    RegisterComponent<UIScreen>("UIScreen").Method("OnBackPress", &UIScreen::OnBackPress);
    RegisterComponent<UIFragment>("UIFragment").Method("OnBackPress", &UIFragment::OnBackPress);
    RegisterComponent<Tovarn::UIManager>("UIManager").Method("OnBackButtonPress", &Tovarn::UIManager::OnBackButtonPress);
    RegisterComponent<MainmenuPanelController>("MainmenuPanelController")
        .Base<UIScreen>()
        .Method("OnPlayButtonClick", &MainmenuPanelController::OnPlayButtonClick)
        .Method("OnMapButtonClick", &MainmenuPanelController::OnMapButtonClick)
        .Method("OnSettingButtonClick", &MainmenuPanelController::OnSettingButtonClick)
        .Method("OnCharacterButtonClick", &MainmenuPanelController::OnCharacterButtonClick)
        .Method("OnCheckPointButtonClick", &MainmenuPanelController::OnCheckPointButtonClick)
        .Method("OnInstaButtonClick", &MainmenuPanelController::OnInstaButtonClick);
    // No base is declared here, unlike for MainmenuPanelController above and ExitDialogPanel
    // below, so the registry gets no link from this panel to UIScreen or UIFragment.
    RegisterComponent<InstructionPanelController>("InstructionPanelController");
    RegisterComponent<Tovarn::ExitDialogPanel>("ExitDialogPanel")
        .Base<UIFragment>()
        .Method("OnYesButton", &Tovarn::ExitDialogPanel::OnYesButton)
        .Method("OnNoButton", &Tovarn::ExitDialogPanel::OnNoButton);

    // The menu's pages, shops and settings, the language and its widgets, and the play scene's
    // hints and developer panel.
    RegisterComponent<MapControlPanel>("MapControlPanel").Base<UIScreen>();
    RegisterComponent<Tovarn::Character>("Character");
    // OnPurchaseButtonClick is registered on this panel and on CheckpointPurchasePanel, each for
    // its own function. Character and ProductCheckPoint, registered just before them, get no
    // method names.
    RegisterComponent<Tovarn::CharacterSelectionPanel>("CharacterSelectionPanel")
        .Base<UIScreen>()
        .Method("OnPurchaseButtonClick", &Tovarn::CharacterSelectionPanel::OnPurchaseButtonClick);
    RegisterComponent<Tovarn::ProductCheckPoint>("ProductCheckPoint");
    RegisterComponent<CheckpointPurchasePanel>("CheckpointPurchasePanel")
        .Base<UIScreen>()
        .Method("OnPurchaseButtonClick", &CheckpointPurchasePanel::OnPurchaseButtonClick);
    // The language toggles have methods on two classes with different endings:
    // OnEnglishToggleClick and OnArabicToggleClick here, EnglishToggleChange and
    // ArabicToggleChange on LanguageManager below.
    RegisterComponent<Tovarn::SettingsPanel>("SettingsPanel")
        .Base<UIScreen>()
        .Method("SoundToggleClick", &Tovarn::SettingsPanel::SoundToggleClick)
        .Method("MusicToggleClick", &Tovarn::SettingsPanel::MusicToggleClick)
        .Method("OnEnglishToggleClick", &Tovarn::SettingsPanel::OnEnglishToggleClick)
        .Method("OnArabicToggleClick", &Tovarn::SettingsPanel::OnArabicToggleClick)
        .Method("OnResetGameButtonClick", &Tovarn::SettingsPanel::OnResetGameButtonClick)
        .Method("OnPopYesButtonClick", &Tovarn::SettingsPanel::OnPopYesButtonClick)
        .Method("OnPopNoButtonClick", &Tovarn::SettingsPanel::OnPopNoButtonClick);
    RegisterComponent<ShareAndRateUs>("ShareAndRateUs")
        .Method("Share", &ShareAndRateUs::Share)
        .Method("RateUs", &ShareAndRateUs::RateUs);
    RegisterComponent<Tovarn::LanguageManager>("LanguageManager")
        .Method("EnglishToggleChange", &Tovarn::LanguageManager::EnglishToggleChange)
        .Method("ArabicToggleChange", &Tovarn::LanguageManager::ArabicToggleChange);
    RegisterComponent<Tovarn::AutoWordCorrect>("AutoWordCorrect");
    RegisterComponent<Tovarn::AutoImageCorrect>("AutoImageCorrect");
    RegisterComponent<Tovarn::AutoCoorrectGameObj>("AutoCoorrectGameObj");
    RegisterComponent<Tovarn::InstructionController>("InstructionController")
        .Method("DisableIns3", &Tovarn::InstructionController::DisableIns3);
    // Close in name to SettingsPanel but a separate class, with no declared base and a method list
    // of its own.
    RegisterComponent<SettingPanelController>("SettingPanelController")
        .Method("ChangeSpeed", &SettingPanelController::ChangeSpeed)
        .Method("OnLineToggleChange", &SettingPanelController::OnLineToggleChange)
        .Method("OnInputMethodChange", &SettingPanelController::OnInputMethodChange)
        .Method("OnLevelSelect", &SettingPanelController::OnLevelSelect)
        .Method("OnLevelSliderChange", &SettingPanelController::OnLevelSliderChange)
        .Method("OnStartButtonClick", &SettingPanelController::OnStartButtonClick)
        .Method("OnSaveButtonClick", &SettingPanelController::OnSaveButtonClick)
        .Method("OpenPanel", &SettingPanelController::OpenPanel);
    // The base is an engine class that this function does not register, unlike the other bases
    // named here. PlayBalanceLevel calls eng::RegisterEngineTypes beforehand.
    RegisterComponent<DeveloperPanelGesture>("DeveloperPanelGesture").Base<eng::Selectable>();

    // The remote settings sit below the game state they feed.
    DatabaseManager::applyToGame = [](int play_button, int count) {
        // The GameManager is looked up when the hook is called and not when it is set. That
        // matters because the hook is set before a scene is loaded, and because a balance run
        // builds a new world for each play. The result is used without a null test, so a
        // GameManager must exist by the time the hook is called.
        GameManager::Instance()->SetData(play_button, count);
    };
}
