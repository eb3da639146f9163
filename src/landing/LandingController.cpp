/*
 * Prepares a landing area for a level and runs its effect. Enabling it clears leftover characters
 * and fetches the level data. The load event then picks sink or move, and the subclass's StartSink
 * or StartMove carries it out. Characters that touch the area become its children, and one of them
 * is kept in the static pirateObj that the ship reads. PirateLanded freezes that choice for all
 * areas until one is enabled again.
 */
#include "landing/LandingController.h"

#include "core/GameController.h"
#include "landing/LandingCharacter.h"
#include "platform/Random.h"
#include "platform/RequireRefs.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

void LandingController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("parentTrans", parentTrans);
    v("flags", flags);
    v("flagRenderer", flagRenderer);
}

// Checked at load: the area starts hidden and wakes only when the ship first arrives.
void LandingController::Validate() {
    if (!eng::RequireRefs(*this, {"flags", "flagRenderer"})) return;
    if (flags.size() != kFlagCount)
        eng::LoadFailed(*this, "flags", eng::Format("needs {0} sprites, one per flag kind (pirate, dovrel, checkpoint); it has {1}",
                                                    kFlagCount, flags.size()));
}

// The animator is looked up on the parent object, so it is null when there is no parent or the
// parent has none; Sink, Move and OnLevelComplete then do nothing.
void LandingController::Awake() {
    myRenderer = GetComponent<eng::SpriteRenderer>();
    eng::GameObject* parent = gameObject()->parentObject();
    myAnimator = parent ? parent->GetComponent<eng::Animator>() : nullptr;
}

// The pillar and the pot call this before their own placement, because they read the levelDetail
// fetched here.
void LandingController::OnEnable() {
    RemovePirates();
    landingConfirmed_ = false;  // enabled once per level, at the ship's stop
    GameController::OnLevelLoadComplete += {this, &LandingController::LoadEffect};
    GameController::OnLevelComplete += {this, &LandingController::OnLevelComplete};
    if (GameController* gc = GameController::Instance()) levelDetail = gc->levelDetail;
    ChangeFlagSprite(FlagType::Pirate);
}

void LandingController::OnDisable() {
    GameController::OnLevelLoadComplete -= {this, &LandingController::LoadEffect};
    GameController::OnLevelComplete -= {this, &LandingController::OnLevelComplete};
}

// The enum value is the index into flags, so the sprites must be listed in FlagType order.
void LandingController::ChangeFlagSprite(FlagType flagType) { flagRenderer->sprite = flags[size_t(flagType)]; }

void LandingController::PirateLanded(eng::GameObject* pirate) {
    pirateObj = pirate;
    landingConfirmed_ = true;
}

void LandingController::OnCollisionEnter2D(const eng::Collision2D& c) {
    if (!c.collider) return;
    eng::GameObject* other = c.collider->gameObject();
    // The character's body carries its colliders; take the object that owns the body.
    if (c.rigidbody) other = c.rigidbody->gameObject();
    if (!other->CompareTag("Pirate")) return;
    // A lost character drifting in after the landing must not be the one the ship picks up:
    // the landed one would stay, keep the pouch empty and be removed with the area.
    auto* p = other->GetComponent<LandingCharacter>();
    // Until a landing is confirmed the latest touch wins: if A and then B touch, B is kept. An
    // object without a LandingCharacter counts as not lost.
    if (!landingConfirmed_ && !(p && p->IsLost())) pirateObj = other;
    // Every tagged character is attached, lost or not, which is how RemovePirates finds it at the
    // next enable.
    other->transform()->SetParent(transform(), true);
}

void LandingController::RemovePirates() {
    for (LandingCharacter* p : gameObject()->GetComponentsInChildren<LandingCharacter>(true))
        if (p->gameObject() != gameObject()) eng::Destroy(p->gameObject());
}

void LandingController::LoadEffect() {
    if (!levelDetail) return;
    allowMove = levelDetail->allowIcelandMove;
    allowSink = levelDetail->allowIcelandSink;
    // When the level allows both effects one is dropped at random: a draw of 1 keeps the sink, any
    // other keeps the move.
    if (allowMove && allowSink) {
        if (eng::Random::Current().Range(0, 2) == 1) allowMove = false;
        else allowSink = false;
    }
    if (allowSink) StartSink();
    else if (allowMove) StartMove();
}

void LandingController::OnLevelComplete() {
    if (!myAnimator) return;
    // Sink and Move set only their own flag, so both are cleared here; a leftover one would still
    // be set when the next effect enables the animator.
    myAnimator->SetBool(ANIM_MOVE, false);
    myAnimator->SetBool(ANIM_SINK, false);
    myAnimator->SetEnabled(false);
}

void LandingController::Sink() {
    if (!myAnimator || !levelDetail) return;
    // OnLevelComplete switches the animator off, so each effect has to switch it on again.
    myAnimator->SetEnabled(true);
    myAnimator->SetBool(ANIM_SINK, true);
    myAnimator->speed = levelDetail->icelandEffectSpeed;
}

void LandingController::Move() {
    if (!myAnimator || !levelDetail) return;
    myAnimator->SetEnabled(true);
    myAnimator->SetBool(ANIM_MOVE, true);
    myAnimator->speed = levelDetail->icelandEffectSpeed;
}
