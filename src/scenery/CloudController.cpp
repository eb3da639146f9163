/*
 * Drifts the clouds by moving their shared parent left, and answers background changes by hiding
 * them or giving them the new set's sprite. Recycling relies on the order of `clouds`, leftmost
 * first, so code that moves a cloud must keep the list in step.
 */
#include "scenery/CloudController.h"

#include "platform/GameObject.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "scenery/BackgroundController.h"

namespace Tovarn {

void CloudController::Visit(eng::FieldVisitor& v) {
    Singleton<CloudController>::Visit(v);
    v("clouds", clouds);
    v("cloudSprites", cloudSprites);
    v("cloudParent", cloudParent);
    v("speed", speed);
    v("currentBG", currentBG);
    v("allowMovement", allowMovement);
    v("cloudParentPos", cloudParentPos);
}

void CloudController::Validate() {
    if (!eng::RequireRefs(*this, {"clouds", "cloudSprites", "cloudParent"})) return;
    for (auto& c : clouds)
        if (!c->GetComponent<eng::SpriteRenderer>())
            return void(eng::LoadFailed(*this, "clouds", "every cloud needs a SpriteRenderer; '" + c->name() + "' has none"));
}

void CloudController::OnEnable() {
    BackgroundController::OnBackgroundChange += {this, &CloudController::OnBackgroundChangeCall};
    // The drift continues from where the parent stands now, replacing a loaded cloudParentPos.
    cloudParentPos = cloudParent->transform()->localPosition();
}

void CloudController::OnDisable() {
    BackgroundController::OnBackgroundChange -= {this, &CloudController::OnBackgroundChangeCall};
}

void CloudController::Update() {
    if (!allowMovement) return;
    cloudParentPos.x -= eng::Time::deltaTime() * speed;
    cloudParent->transform()->SetLocalPosition(cloudParentPos);
}

void CloudController::OnBackgroundChangeCall(int bgId) {
    // currentBG is left alone here, so it still names the last set that had clouds.
    if (bgId == kCloudlessSet) {
        allowMovement = false;
        SetCloudEnable(false);
        return;
    }
    allowMovement = true;
    SetCloudEnable(true);
    currentBG = bgId;
    ChangeClouds();
}

void CloudController::ChangeClouds() {
    // A set without a sprite entry leaves the clouds with their present picture.
    if (currentBG < 0 || size_t(currentBG) >= cloudSprites.size()) return;
    for (auto& c : clouds)
        if (auto* r = c->GetComponent<eng::SpriteRenderer>()) r->sprite = cloudSprites[size_t(currentBG)];
}

void CloudController::SetCloudEnable(bool flag) { cloudParent->SetActive(flag); }

void CloudController::RepositionCloud() {
    if (clouds.size() < 2) return;
    eng::Ref<eng::GameObject> first = clouds.front();
    eng::Vec3 last = clouds.back()->transform()->position();
    // World positions are used, so the parent's drift is already included: with the last cloud at
    // x = 35, this one goes to 55.
    first->transform()->SetPosition({last.x + kCloudSpacing, last.y, last.z});
    // Moving the entry from front to back keeps the list in left-to-right order for the next call.
    clouds.erase(clouds.begin());
    clouds.push_back(first);
}

}  // namespace Tovarn
