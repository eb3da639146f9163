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
#include "landing/IcelandController.h"
#include "landing/LandingController.h"
#include "landing/ShipController.h"
#include "launch/CharacterConotroller.h"
#include "launch/DestroyCollider.h"
#include "launch/Pirate.h"
#include "launch/PlayerBot.h"
#include "launch/SlingshootController.h"
#include "services/AdMobAdsController.h"
#include "services/DatabaseManager.h"
#include "ui/HUDPanelController.h"
#include "ui/SaveNotice.h"

void RegisterGameTypes() {
    using eng::RegisterComponent;
    RegisterComponent<GameManager>("GameManager");
    RegisterComponent<GameController>("GameController");
    RegisterComponent<DatabaseManager>("DatabaseManager");
    RegisterComponent<Tovarn::EventManager>("EventManager");
    RegisterComponent<AdMobAdsController>("AdMobAdsController");
    RegisterComponent<AnimationEventController>("AnimationEventController")
        .Method("InvokeAnimationCompleteEvent", &AnimationEventController::InvokeAnimationCompleteEvent);
    RegisterComponent<ShipController>("ShipController");
    RegisterComponent<CameraController>("CameraController");
    RegisterComponent<CameraSize>("CameraSize");
    RegisterComponent<CanvasAdjust>("CanvasAdjust");
    RegisterComponent<Tovarn::Calc>("Calc");
    RegisterComponent<Tovarn::CameraHightAdjustable>("CameraHightAdjustable");
    RegisterComponent<CameraHeightAdjustIpad>("CameraHeightAdjustIpad").Base<Tovarn::CameraHightAdjustable>();
    RegisterComponent<Tovarn::ParalaxHeight>("ParalaxHeight");

    RegisterComponent<Pirate>("Pirate").Method("InvokePirateDisableEvent", &Pirate::InvokePirateDisableEvent);
    RegisterComponent<CharacterConotroller>("CharacterConotroller");
    RegisterComponent<Tovarn::SlingshootController>("SlingshootController")
        .Method("OnSliderValueChange", &Tovarn::SlingshootController::OnSliderValueChange);
    RegisterComponent<DestroyCollider>("DestroyCollider");
    RegisterComponent<PlayerBot>("PlayerBot");
    RegisterComponent<LandingController>("LandingController");
    RegisterComponent<IcelandController>("IcelandController")
        .Base<LandingController>()
        .Method("OnIcelandSink", &IcelandController::OnIcelandSink);
    RegisterComponent<IcelandUp>("IcelandUp").Method("InvokeIcelandUpEvent", &IcelandUp::InvokeIcelandUpEvent);
    RegisterComponent<IcelandDown>("IcelandDown").Method("InvokeIcelandDownEvent", &IcelandDown::InvokeIcelandDownEvent);
    RegisterComponent<HUDPanelController>("HUDPanelController")
        .Method("OnFireButtonClick", &HUDPanelController::OnFireButtonClick)
        .Method("OnCheckPointToggleClick", &HUDPanelController::OnCheckPointToggleClick)
        .Method("OnJewelAnimationComplete", &HUDPanelController::OnJewelAnimationComplete);
    RegisterComponent<SaveNotice>("SaveNotice");

    // The remote settings sit below the game state they feed.
    DatabaseManager::applyToGame = [](int play_button, int count) {
        GameManager::Instance()->SetData(play_button, count);
    };
}
