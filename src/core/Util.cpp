/*
 * Computes camera extents and durations without keeping state; with no main camera both extents
 * are 0.
 */
#include "core/Util.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/ui/EventSystem.h"

float Util::CamHight() {
    eng::Camera* c = eng::Camera::main();
    return c ? c->orthographicSize : 0.f;
}

float Util::CamWidth() {
    eng::Camera* c = eng::Camera::main();
    return c ? c->aspect() * c->orthographicSize : 0.f;
}

// The sign is dropped, so -10 at 5 gives 2 seconds; refDistance must not be 0.
float Util::GetTravelTime(float distance, float refDistance) { return std::fabs(distance) / refDistance; }

float Util::GetZoomTime(float diffrence, float refSize) { return std::fabs(diffrence) / refSize; }

bool Util::IsPointerOverUIObject() { return eng::EventSystem::IsPointerOverGameObject(); }
