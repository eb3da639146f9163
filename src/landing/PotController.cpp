/*
 * Places a pot for the level and plays its pop: up, a wait in real time, then down. The
 * levelComplete flag decides how the pop ends, since StartAnimation reads it after the wait and
 * skips the drop when a landing has set it. Landings and the end of the marked pot's drop are
 * passed on to the carpet through CarpetController.
 */
#include "landing/PotController.h"

#include "core/GameController.h"
#include "landing/CarpetController.h"
#include "platform/RequireRefs.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"

void PotController::Visit(eng::FieldVisitor& v) {
    LandingController::Visit(v);
    v("potType", potType);
    v("allowAnimFinish", allowAnimFinish);
    v("snake", snake);
}

void PotController::Validate() {
    LandingController::Validate();
    // OnEnable places the pot through parentTrans, and the pops are triggers on the pot's own
    // animator.
    if (!eng::RequireRefs(*this, {"parentTrans"})) return;
    eng::RequireComponent<eng::Animator>(*this);
}

// Unlike the other areas, a pot's animator is its own: it pops the pot, not a parent.
void PotController::Awake() {
    myRenderer = GetComponent<eng::SpriteRenderer>();
    myAnimator = GetComponent<eng::Animator>();
}

void PotController::OnEnable() {
    LandingController::OnEnable();
    if (parentTrans && levelDetail)
        parentTrans->SetLocalPosition({levelDetail->landingPos.x, levelDetail->carpetHieght, levelDetail->landingPos.z});
    StartPopAnimation();
    // The routine started above reads this flag only after its wait, so clearing it here still
    // lets the pot drop.
    levelComplete = false;
}

void PotController::OnCollisionEnter2D(const eng::Collision2D& c) { LandingController::OnCollisionEnter2D(c); }

void PotController::StartPopAnimation() {
    if (potType == PotType::snake && levelComplete) return;
    StartCoroutine(StartAnimation(), "StartAnimation");
}

void PotController::PopUpAnimation(bool) {
    if (myAnimator) myAnimator->SetTrigger(ANIM_POPUP);
}

void PotController::PopDownAnimation(bool) {
    if (myAnimator) myAnimator->SetTrigger(ANIM_POPDOWN);
}

void PotController::OnAnimationComplete() {
    // Several pots may drop, but only one with allowAnimFinish set reports it to the carpet.
    if (allowAnimFinish) CarpetController::InvokeAnimationComplete();
}

void PotController::StartLevelCompletePopUp() {
    // Set before the routine starts, so that its check after the wait finds the landing and leaves
    // the pot up.
    levelComplete = true;
    StartCoroutine(StartAnimation(), "StartAnimation");
}

void PotController::StartPirateThrowAnimationPopUp() { CarpetController::InvokeOnPirateLand(); }

// A pot without a snake gives false.
bool PotController::SnakeShowing() const { return snake && snake->activeInHierarchy(); }

eng::Routine PotController::StartAnimation() {
    PopUpAnimation(true);
    // With kUpSeconds at 1.5, a landing flagged within that time cancels the drop. The flag is
    // used up by the check, so a later pop drops normally.
    co_await eng::WaitForSecondsRealtime(kUpSeconds);
    // A landed character stands on this pot: it stays up under it.
    if (levelComplete) levelComplete = false;
    else PopDownAnimation(true);
}
