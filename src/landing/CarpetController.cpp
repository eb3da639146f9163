/*
 * Runs the pots' shell game and keeps throwing locked while it lasts. The end of a reveal reaches
 * ShufflePots, which draws a plan of arrangements and starts ShufflePot; that coroutine plays them
 * one by one through StartRotation, with one Rotate per pot, and raises true at the end. A death
 * on the pots starts the next reveal, and isShuffled lets each reveal start one shuffle. The waits
 * and moves run on unscaled time, so the time scale does not affect them.
 */
#include "landing/CarpetController.h"

#include <cmath>
#include <string>

#include "core/GameController.h"
#include "landing/LandingCharacter.h"
#include "landing/PotController.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/physics/Collision2D.h"

CarpetController::CarpetEvents CarpetController::PotAnimationComplete;
CarpetController::PotEvents CarpetController::OnPirateLand;
CarpetController::PotEvents CarpetController::OnAnimationComplete;

namespace {
const char* Flag(bool b) { return b ? "True" : "False"; }

float RotationSeconds() {
    GameController* gc = GameController::Instance();
    // potRotationSpeed serves as the seconds one move takes, so a larger value makes slower pots.
    // Without a level the result is 0 and pots snap to their slots.
    return gc && gc->levelDetail ? gc->levelDetail->potRotationSpeed : 0;
}
}  // namespace

void CarpetController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("pots", pots);
    v("positionsTrans", positionsTrans);
}

// The carpet starts hidden, so its wiring is checked at load: an arrangement places three
// pots in three slots, and a pot sent to a missing slot would have nowhere to go.
void CarpetController::Validate() {
    if (!eng::RequireRefs(*this, {"pots", "positionsTrans"})) return;
    if (pots.size() > kMaxPots)
        eng::LoadFailed(*this, "pots", eng::Format("holds {0} pots; a carpet carries at most {1}", pots.size(), kMaxPots));
    else if (positionsTrans.size() < std::max(pots.size(), kSlots))
        eng::LoadFailed(*this, "positionsTrans",
                        eng::Format("holds {0} slots for {1} pots; the shuffle moves pots between {2} slots",
                                    positionsTrans.size(), pots.size(), kSlots));
}

void CarpetController::OnEnable() {
    OnPirateLand += {this, &CarpetController::PopUpSnake};
    OnAnimationComplete += {this, &CarpetController::ShufflePots};
    GameController::OnLevelComplete += {this, &CarpetController::LevelComplete};
    InvokePotAnimationComplete(false);
    // Cleared so that the first reveal after the carpet appears can start a shuffle.
    isShuffled = false;
}

void CarpetController::OnDisable() {
    OnPirateLand -= {this, &CarpetController::PopUpSnake};
    OnAnimationComplete -= {this, &CarpetController::ShufflePots};
    GameController::OnLevelComplete -= {this, &CarpetController::LevelComplete};
    // The shuffle stops with the carpet; later levels have no pots to wait for.
    potsBusy_ = false;
}

void CarpetController::OnCollisionEnter2D(const eng::Collision2D& c) {
    eng::GameObject* other = c.gameObject;
    if (!other || !other->CompareTag("Pirate")) return;
    if (auto* p = other->GetComponent<LandingCharacter>()) p->ThrowPirate();
}

void CarpetController::InvokePotAnimationComplete(bool flag) {
    // Set before the event is raised, so a listener that asks PotsBusy() already gets the new
    // answer.
    potsBusy_ = !flag;
    PotAnimationComplete.Raise(flag);
}

void CarpetController::InvokeAnimationComplete() { OnAnimationComplete.Raise(); }

void CarpetController::InvokeOnPirateLand() { OnPirateLand.Raise(); }

void CarpetController::ShufflePots() {
    eng::Debug::Log(std::string("IS SHUFFELED : ") + Flag(isShuffled));
    // Every pot with the flag ends its drop here; one shuffle per reveal.
    if (isShuffled) return;
    isShuffled = true;
    // The plan must be complete before the coroutine starts, because ShufflePot copies it.
    ShuffleList();
    eng::Debug::Log(std::string("Post SHUFFELED : ") + Flag(isShuffled));
    StartCoroutine(ShufflePot(), "ShufflePot");
}

void CarpetController::ShuffleList() {
    shufflePositions.clear();
    eng::Random& rng = eng::Random::Current();
    shufflePositions.push_back(predefinedPos[size_t(rng.Range(0, int(predefinedPos.size())))]);
    // A move to the arrangement already standing would look like a pause.
    while (shufflePositions.size() < size_t(kShuffleMoves)) {
        const Arrangement& next = predefinedPos[size_t(rng.Range(0, int(predefinedPos.size())))];
        // Only neighbours in the plan must differ: an equal draw is dropped and drawn again, while
        // an arrangement may return later in the plan.
        if (next != shufflePositions.back()) shufflePositions.push_back(next);
    }
    eng::Debug::Log(eng::Format("SHUFFLE COUNT {0}", shufflePositions.size()));
}

void CarpetController::PopUpSnake() {
    // Locked at once: the next character is loaded before the reveal ends.
    InvokePotAnimationComplete(false);
    for (auto& pot : pots)
        if (pot) pot->StartPopAnimation();
    // Lets the end of this reveal start a new shuffle; left true, ShufflePots would return early
    // and the lock raised above would stay.
    isShuffled = false;
}

void CarpetController::LevelComplete() { StartCoroutine(LevelCompleteMoveDown(), "LevelCompleteMoveDown"); }

// With moves of 0.5 s the lock lasts at least 0.5 + 10 x 0.6 + 0.1 = 6.6 s. The repeated false
// events hold it throughout, and only the last line releases it.
eng::Routine CarpetController::ShufflePot() {
    InvokePotAnimationComplete(false);
    co_await eng::WaitForSecondsRealtime(0.5f);
    InvokePotAnimationComplete(false);
    // Iterates over a copy, since ShuffleList may clear and refill shufflePositions while this
    // coroutine is suspended.
    for (const Arrangement& next : std::vector<Arrangement>(shufflePositions)) {
        co_await StartRotation(next);
        InvokePotAnimationComplete(false);
    }
    co_await eng::WaitForSecondsRealtime(0.1f);
    eng::Debug::Log("TRUE");
    InvokePotAnimationComplete(true);
}

eng::Routine CarpetController::StartRotation(Arrangement nextPos) {
    eng::Debug::Log(eng::Format("POS : {0}{1}{2}", nextPos[0], nextPos[1], nextPos[2]));
    for (size_t i = 0; i < pots.size(); ++i) {
        // The index is the pot and the value is its slot: {2, 0, 1} sends pot 0 to slot 2, pot 1
        // to slot 0 and pot 2 to slot 1. Validate's limit of three pots keeps i inside the
        // arrangement.
        eng::Transform* slot = positionsTrans[size_t(nextPos[i])].get();
        if (pots[i] && slot) StartCoroutine(Rotate(pots[i]->transform(), slot->localPosition()), "Rotate");
    }
    float move = RotationSeconds();
    // The pots move side by side, so one wait covers them all. The extra fifth, 0.6 s for a 0.5 s
    // move, leaves time for the last frames before the next arrangement starts.
    co_await eng::WaitForSecondsRealtime(move + move / 5);
}

eng::Routine CarpetController::Rotate(eng::Ref<eng::Transform> potTrans, eng::Vec3 position) {
    float elapsed = 0;
    eng::Vec3 start = potTrans->localPosition();
    float move = RotationSeconds();
    InvokePotAnimationComplete(false);
    // A record is checked to move in positive time; a zero here would only snap.
    while (move > 0 && potTrans && std::fabs(potTrans->localPosition().x - position.x) > kArrivedX) {
        // Capped at move, so a long frame cannot carry the pot past its slot.
        elapsed = std::min(elapsed + eng::Time::unscaledDeltaTime(), move);
        potTrans->SetLocalPosition(eng::Vec3::Lerp(start, position, elapsed / move));
        co_await eng::NextFrame();
    }
    // The loop stops within kArrivedX of the slot and compares x alone; this sets the exact
    // position, so no error builds up over the moves.
    if (potTrans) potTrans->SetLocalPosition(position);
    InvokePotAnimationComplete(false);
}

eng::Routine CarpetController::LevelCompleteMoveDown() {
    float elapsed = 0;
    eng::Vec3 start = transform()->localPosition();
    // Only y changes. From a height of 6 the carpet is at 5 after 0.5 s and reaches 2 after 2 s;
    // one that is already at or below 2 does not move.
    eng::Vec3 target{start.x, kSunkY, start.z};
    while (transform()->localPosition().y > kSunkY) {
        elapsed = std::min(elapsed + eng::Time::unscaledDeltaTime(), kSinkSeconds);
        transform()->SetLocalPosition(eng::Vec3::Lerp(start, target, elapsed / kSinkSeconds));
        co_await eng::NextFrame();
    }
}
