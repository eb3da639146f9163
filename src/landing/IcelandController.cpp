/*
 * Adapts the shared landing behaviour to an island that can sink, drift and carry a rider.
 * Enabling it undoes what the last use left behind: offsets, tilt, masking and collider state. The
 * base class handles the collision itself, and this class then redraws a newly taken rider in
 * front of the island. Sinking and moving switch the water mask on and off before the base class
 * takes over.
 */
#include "landing/IcelandController.h"

#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "services/SoundManager.h"

namespace {
// The island is drawn in front of the ship, which sails behind it to pick a character up, and
// so in front of the characters too; one that rides on it moves up to just in front of it.
constexpr const char* kRiderLayer = "Foreground";
constexpr int kRiderOrderShift = -7;  // a character's body (order 6) lands just below the foam
}  // namespace

void IcelandController::Visit(eng::FieldVisitor& v) {
    LandingController::Visit(v);
    v("outerCollider", outerCollider);
}

void IcelandController::OnEnable() {
    LandingController::OnEnable();
    submerged_ = false;
    transform()->SetLocalPosition({0, 0, 0});
    if (eng::Transform* p = transform()->parent()) {
        p->SetLocalPosition({0, 0, 0});
        p->SetLocalRotation(0);  // the drift also tilts it
    }
    if (myRenderer) myRenderer->maskInteraction = eng::SpriteMaskInteraction::None;
    float s = levelDetail ? levelDetail->icelandScale : 1.f;
    transform()->SetLocalScale({s, s, s});
    // Comes after the parent is zeroed, so that if parentTrans is that same parent, the landing
    // position is the one that stands.
    if (parentTrans && levelDetail) parentTrans->SetLocalPosition(levelDetail->landingPos);
    RestoreColliders();
}

void IcelandController::OnDisable() {
    LandingController::OnDisable();
    transform()->SetLocalPosition({0, 0, 0});
}

void IcelandController::RestoreColliders() {
    auto* own = GetComponent<eng::PolygonCollider2D>();
    if (own) {
        own->SetEnabled(true);
        // A trigger would not raise OnCollisionEnter2D, which is how a character is taken on.
        own->SetIsTrigger(false);
    }
    if (outerCollider)
        if (auto* outer = outerCollider->gameObject()->GetComponent<eng::PolygonCollider2D>()) outer->SetEnabled(true);
}

void IcelandController::StartSink() {
    // From here the part of the island inside the water's mask is hidden, so it disappears as it
    // goes down.
    if (myRenderer) myRenderer->maskInteraction = eng::SpriteMaskInteraction::VisibleOutsideMask;
    Sink();
}

void IcelandController::StartMove() {
    if (myRenderer) myRenderer->maskInteraction = eng::SpriteMaskInteraction::None;
    if (auto* sound = Tovarn::SoundManager::Active()) sound->ShipMoves(true);
    Move();
}

void IcelandController::OnLevelComplete() {
    LandingController::OnLevelComplete();
    RestoreColliders();
}

void IcelandController::OnCollisionEnter2D(const eng::Collision2D& c) {
    // Kept to tell a new rider from one already aboard: the base call may set pirateObj, and only
    // a change leads to a redraw.
    eng::GameObject* before = pirateObj.get();
    LandingController::OnCollisionEnter2D(c);
    if (pirateObj && pirateObj.get() != before) DrawInFront(pirateObj.get());
}

void IcelandController::DrawInFront(eng::GameObject* rider) const {
    for (eng::SpriteRenderer* r : rider->GetComponentsInChildren<eng::SpriteRenderer>(true)) {
        if (r->sortingLayerName() == kRiderLayer) continue;  // already moved
        r->SetSortingLayerName(kRiderLayer);
        // Order 6 becomes -1. The same shift for each renderer keeps their relative order, and the
        // layer check above stops a second shift to -8.
        r->sortingOrder += kRiderOrderShift;
    }
}

void IcelandController::OnIcelandSink(bool isUp) {
    submerged_ = !isUp;
    if (auto* sound = Tovarn::SoundManager::Active()) isUp ? sound->OnIcelandUp() : sound->OnIcelandDown();
}

void IcelandUp::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("AnimationCompleted", AnimationCompleted);
}

void IcelandDown::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("AnimationCompleted", AnimationCompleted);
}
