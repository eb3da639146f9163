/*
 * While the button is held, turns the pointer's world motion since the previous frame into a turn
 * and a force change, left in public fields for the cannon to read.
 */
#include "launch/CanonControllerV2.h"

#include "platform/Camera.h"
#include "platform/Input.h"

eng::Vec3 CanonControllerV2::PointerWorld() {
    eng::Camera* cam = eng::Camera::main();
    eng::Vec3 p = cam ? cam->ScreenToWorldPoint(eng::Input::mousePosition()) : eng::Vec3{};
    p.z = 0;
    return p;
}

void CanonControllerV2::Update() {
    if (eng::Input::GetMouseButtonDown(0)) {
        lastTouchPos = PointerWorld();
        isTouchDown = true;
    } else if (eng::Input::GetMouseButtonUp(0)) {
        // The deltas stay as they were: the cannon reads the last swipe it saw.
        isTouchDown = false;
        return;
    }
    if (!isTouchDown) return;
    currentMousePos = PointerWorld();
    // An upward drag of 0.2 units in one frame gives 2 degrees.
    touchDeltaV = (currentMousePos.y - lastTouchPos.y) * kTurnPerUnit;
    touchDeltaH = (currentMousePos.x - lastTouchPos.x) * kForcePerUnit;
    lastTouchPos = currentMousePos;
}
