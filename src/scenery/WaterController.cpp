/*
 * Scrolls one water material along x as game time passes, chosen by the index that the latest
 * background change reported. An index outside the list pauses scrolling until a valid one
 * arrives.
 */
#include "scenery/WaterController.h"

#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "scenery/BackgroundController.h"

void WaterController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("waterMaterials", waterMaterials);
    v("speed", speed);
    v("currentMatId", currentMatId);
}

void WaterController::Validate() { eng::RequireRefs(*this, {"waterMaterials"}); }

void WaterController::OnEnable() { BackgroundController::OnBackgroundChange += {this, &WaterController::ChangeMaterial}; }

void WaterController::OnDisable() { BackgroundController::OnBackgroundChange -= {this, &WaterController::ChangeMaterial}; }

void WaterController::Update() {
    if (currentMatId < 0 || size_t(currentMatId) >= waterMaterials.size()) return;
    // At speed 0.05, a frame of 0.02 s adds 0.001; the other materials keep their offsets.
    waterMaterials[size_t(currentMatId)]->mainTextureOffset.x += speed * eng::Time::deltaTime();
}

void WaterController::ChangeMaterial(int id) { currentMatId = id; }
