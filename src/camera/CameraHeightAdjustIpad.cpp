/*
 * Picks offsetY on each enable, for the inherited Update to use.
 */
#include "camera/CameraHeightAdjustIpad.h"

#include "camera/CameraSize.h"

void CameraHeightAdjustIpad::OnEnable() { offsetY = CameraSize::isIpad() ? offsetTablet : offsetMobile; }
