/*
 * Registers the game's component classes with the engine under string names. The names leave out
 * the namespace, so classes from Tovarn and from the global scope share one set and must not
 * clash. A renamed class keeps working with existing data only if its string stays the same.
 */
#include "core/GameTypes.h"

#include "camera/Calc.h"
#include "camera/CameraController.h"
#include "camera/CameraHeightAdjustIpad.h"
#include "camera/CameraHightAdjustable.h"
#include "camera/CameraSize.h"
#include "camera/ParalaxHeight.h"
#include "core/AnimationEventController.h"
#include "core/EventManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/ShipController.h"

void RegisterGameTypes() {
    using eng::RegisterComponent;
    RegisterComponent<GameManager>("GameManager");
    RegisterComponent<GameController>("GameController");
    RegisterComponent<Tovarn::EventManager>("EventManager");
    // Also registers a member function under a string, so it can be reached by name.
    RegisterComponent<AnimationEventController>("AnimationEventController")
        .Method("InvokeAnimationCompleteEvent", &AnimationEventController::InvokeAnimationCompleteEvent);
    RegisterComponent<ShipController>("ShipController");
    RegisterComponent<CameraController>("CameraController");
    RegisterComponent<CameraSize>("CameraSize");
    RegisterComponent<Tovarn::Calc>("Calc");
    RegisterComponent<Tovarn::CameraHightAdjustable>("CameraHightAdjustable");
    RegisterComponent<CameraHeightAdjustIpad>("CameraHeightAdjustIpad").Base<Tovarn::CameraHightAdjustable>();
    RegisterComponent<Tovarn::ParalaxHeight>("ParalaxHeight");
}
