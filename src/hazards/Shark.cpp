#include "hazards/Shark.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "hazards/SharkController.h"
#include "platform/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/SpriteRenderer.h"

void Shark::Visit(eng::FieldVisitor& v) {
    // `type` is fixed by the class (a scene's "type" key names the component itself).
    eng::Component::Visit(v);
    v("controller", controller);
}

void Shark::MarkPirateDetected() {
    if (controller) controller->isPirateDetected = true;
}

eng::GameObject* Shark::Fasten(const eng::Collision2D& c) {
    eng::GameObject* other = c.gameObject;
    if (!other || !other->CompareTag("Pirate")) return nullptr;
    other->transform()->SetParent(transform(), true);
    return other;
}

void Shark::HideUnderWater(eng::GameObject* caught) {
    // Carried under: the water's mask hides it as it hides the shark.
    if (auto* r = caught->GetComponent<eng::SpriteRenderer>()) r->maskInteraction = eng::SpriteMaskInteraction::VisibleOutsideMask;
}

void Shark::OnCollisionEnter2D(const eng::Collision2D& c) {
    // The striking shark sinks with its catch as well: left unmasked, the character would be
    // seen going down through the sea after the shark has gone from sight.
    if (eng::GameObject* caught = Fasten(c)) HideUnderWater(caught);
}

void JumpShark::Awake() {
    eng::Transform* root = transform()->parent();
    myAnimator = root ? root->gameObject()->GetComponent<eng::Animator>() : nullptr;
}

void JumpShark::OnEnable() { GameController::OnLevelComplete += {this, &JumpShark::OnLevelComplete}; }

void JumpShark::OnDisable() { GameController::OnLevelComplete -= {this, &JumpShark::OnLevelComplete}; }

void JumpShark::OnLevelComplete() {
    if (myAnimator) myAnimator->SetTrigger(ANIM_DESTROY);
    else DestroyShark();  // nothing would ever play the clip that ends it
}

bool JumpShark::LeapingIn(float gameSeconds) const {
    if (!myAnimator) return false;
    eng::AnimatorStateInfo info = myAnimator->GetCurrentAnimatorStateInfo();
    float start;
    if (info.IsName("Wait")) start = 0;
    else if (info.IsName("Leap")) start = kLeapFrom;
    else if (info.IsName("Return")) start = kLeapTo;
    else return false;  // diving away for good
    // A state may sit a frame at its end before the next one takes over.
    const float into = std::min(info.normalizedTime, 1.f) * info.length;
    float t = std::fmod(start + into + gameSeconds * info.speed, kLoopSeconds);
    return t >= kLeapFrom && t <= kLeapTo;
}

void JumpShark::DestroyShark() {
    eng::Transform* root = transform()->parent();
    eng::Destroy(root ? root->gameObject() : gameObject());
}

void JumpSharkEvents::DestroyShark() {
    for (JumpShark* s : gameObject()->GetComponentsInChildren<JumpShark>(true)) {
        s->DestroyShark();
        return;
    }
    eng::Destroy(gameObject());
}
