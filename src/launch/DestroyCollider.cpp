/*
 * Keeps a collider at either side of the view and destroys the characters that touch one,
 * reporting a loss first for one still in play. The colliders are placed again after each level
 * load, from the camera width at that moment.
 */
#include "launch/DestroyCollider.h"

#include "core/GameController.h"
#include "core/Util.h"
#include "launch/Pirate.h"
#include "platform/RequireRefs.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"

void DestroyCollider::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("deadCollider", deadCollider);
    v("xOffset", xOffset);
}

void DestroyCollider::Awake() {
    if (!eng::RequireRefs(*this, {"deadCollider"})) return;
    if (deadCollider.size() != 2)
        eng::LoadFailed(*this, "deadCollider", "needs two colliders: the left one first, then the right one");
}

void DestroyCollider::OnEnable() { GameController::OnLevelLoadComplete += {this, &DestroyCollider::ResetCollider}; }
void DestroyCollider::OnDisable() { GameController::OnLevelLoadComplete -= {this, &DestroyCollider::ResetCollider}; }

void DestroyCollider::ResetCollider() {
    float w = Util::CamWidth();
    // The offsets mirror each other, and a negative xOffset pushes both outwards: with -5 and a
    // width of 10 they are -15 and 15.
    deadCollider[0]->SetOffset({xOffset - w, deadCollider[0]->offset().y});
    deadCollider[1]->SetOffset({w - xOffset, deadCollider[1]->offset().y});
}

void DestroyCollider::Remove(eng::GameObject* go) {
    if (!go || !go->CompareTag("Pirate")) return;
    // A live character flying out of sight must still count as lost, or the slingshot would
    // wait for a death that is never reported.
    if (auto* p = go->GetComponent<Pirate>(); p && p->isEnabled && !p->levelComplete) p->InvokePirateDead();
    eng::DestroyImmediate(go);
}

// Contacts involving a trigger come here, such as a character whose colliders ThrowPirateEnum made
// triggers; two solid colliders report through OnCollisionEnter2D.
void DestroyCollider::OnTriggerEnter2D(eng::Collider2D* other) {
    if (other) Remove(other->gameObject());
}

void DestroyCollider::OnCollisionEnter2D(const eng::Collision2D& c) {
    if (c.collider) Remove(c.collider->gameObject());
}
