/*
 * Chooses the match value once, in Awake; without a CanvasScaler on the object it only logs.
 */
#include "camera/CanvasAdjust.h"

#include "camera/CameraSize.h"
#include "platform/Debug.h"
#include "platform/ui/CanvasScaler.h"

void CanvasAdjust::Awake() {
    eng::Debug::Log("Adjusting");
    if (auto* scaler = GetComponent<eng::CanvasScaler>()) scaler->matchWidthOrHeight = CameraSize::isIpad() ? iPadSize : normalSize;
}
