#include "hazards/OctopusController.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/Util.h"
#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
eng::Vec3 Lerp(eng::Vec3 a, eng::Vec3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
}
std::string Text(eng::Vec3 v) { return eng::Format("({0}, {1}, {2})", v.x, v.y, v.z); }
}  // namespace

std::string StrokeCurve::CheckAfterLoad() {
    if (std::string e = eng::AnimationCurve::CheckAfterLoad(); !e.empty()) return e;
    if (keys().empty()) return "has no keys: give it keys from (0, 0) to (1, 1), or leave it out for the ease-in-out";
    const float end = Evaluate(1);
    if (!(std::fabs(end - 1) <= 1e-4f))
        return eng::Format("must reach 1 at time 1, where the arms arrive, but it is {0} there", end);
    return {};
}

void OctopusController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("octopusPrefab", octopusPrefab);
}

void OctopusController::Awake() {
    if (!eng::RequireRefs(*this, {"octopusPrefab"})) return;
    if (eng::Camera* cam = eng::Camera::main()) transform()->SetPosition(cam->transform()->position());
}

void OctopusController::OnEnable() {
    GameController::OnLevelLoadComplete += {this, &OctopusController::SpawnOctopus};
    GameController::OnLevelComplete += {this, &OctopusController::LevelCompleteBeforeSpawn};
}

void OctopusController::OnDisable() {
    GameController::OnLevelLoadComplete -= {this, &OctopusController::SpawnOctopus};
    GameController::OnLevelComplete -= {this, &OctopusController::LevelCompleteBeforeSpawn};
}

// The octopus's sink removes its controller. A level landed while the camera was still framing
// it has no octopus yet: the controller would stay and bring one out on the next level, beside
// that level's own.
void OctopusController::LevelCompleteBeforeSpawn() {
    if (!spawned_) eng::Destroy(gameObject());
}

void OctopusController::SpawnOctopus() {
    if (!octopusPrefab) return;
    spawned_ = true;
    eng::GameObject* o = eng::Instantiate(octopusPrefab, {0, 0, 0}, 0, transform());
    o->transform()->SetPosition({0, -25, 10});
    o->SetActive(true);
}

void OctopusHand::OnCollisionEnter2D(const eng::Collision2D& c) {
    if (c.gameObject && c.gameObject->CompareTag("Pirate")) eng::Destroy(c.gameObject);
}

void OctopusHand::ClearHands() {
    for (auto& p : pirates)
        if (p) eng::Destroy(p.get());
    pirates.clear();
}

void Octopus::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("handAnimateCurve", handAnimateCurve);
    v("leftHandRanderer", leftHandRanderer);
    v("rightHandRanderer", rightHandRanderer);
    v("leftHandCollider", leftHandCollider);
    v("rightHandCollider", rightHandCollider);
    v("hands", hands);
    v("minHeight", minHeight, eng::FieldRange::AtLeast(0));
    v("maxHeight", maxHeight, eng::FieldRange::AtLeast(0));
    v("handWidth", handWidth, eng::FieldRange::Above(0));
    v("colliderOffset", colliderOffset);
    v("colliderSize", colliderSize);
}

void Octopus::Awake() {
    eng::RequireRefs(*this, {"leftHandRanderer", "rightHandRanderer", "leftHandCollider", "rightHandCollider"});
    baseMaxHeight_ = maxHeight;
}

void Octopus::Start() { StartCoroutine(MoveUp(), "MoveUp"); }

void Octopus::OnEnable() { GameController::OnLevelComplete += {this, &Octopus::OnComplete}; }

void Octopus::OnDisable() { GameController::OnLevelComplete -= {this, &Octopus::OnComplete}; }

void Octopus::OnCollisionEnter2D(const eng::Collision2D& c) {
    // Only the body's own collider: the arms' contacts reach their OctopusHand.
    if (c.otherCollider && c.otherCollider->gameObject() != gameObject()) return;
    if (c.gameObject && c.gameObject->CompareTag("Pirate")) eng::Destroy(c.gameObject);
}

void Octopus::OnComplete() {
    StopAllCoroutines();
    stroking_ = false;
    pauseEndsAt_ = 0;
    StartCoroutine(MoveDown(), "MoveDown");
}

float Octopus::getTime(float distance) const { return distance * 0.5f / speed; }

float Octopus::HandHeight() const { return leftHandRanderer ? leftHandRanderer->size.y : 0; }

float Octopus::pauseLeft() const {
    return float(std::max(0.0, pauseEndsAt_ - eng::Time::realtimeSinceStartup()));
}

float Octopus::HandHeightWithin(float realSeconds) const {
    // Folded, and the next raise comes after the window: they stay as they are. Resting after
    // a stroke (no pause counting yet), the next raise is at least the shortest pause away.
    if (!stroking_ && pauseLeft() > realSeconds) return HandHeight();
    if (!stroking_ && pauseEndsAt_ == 0 && realSeconds < kShortestPause) return HandHeight();
    return std::max(HandHeight(), maxHeight);
}

float Octopus::PredictX(float realSeconds) const {
    float x = transform()->position().x;
    if (!isMoving || speed <= 0) return x;
    float lo = minPosition.x, hi = maxPosition.x, v = 2 * speed;
    bool left = moveleft;
    for (int i = 0; i < 8 && realSeconds > 0; ++i) {
        float end = left ? lo : hi;
        float legTime = std::fabs(end - x) / v;
        if (realSeconds <= legTime) return x + (left ? -v : v) * realSeconds;
        realSeconds -= legTime + 0.1f;  // the pause at each end
        x = end;
        left = !left;
    }
    return x;
}

eng::Routine Octopus::MoveUp() {
    float current = 0;
    const float camH = Util::CamHight();
    eng::Vec3 startPos{0, -1.5f - camH, 10}, dest{0, -(camH - 1), 10};
    eng::Debug::Log("Destination Octopus : " + Text(dest));
    while (transform()->localPosition().y < dest.y) {
        current = std::min(current + eng::Time::unscaledDeltaTime(), kRiseSeconds);
        transform()->SetLocalPosition(Lerp(startPos, dest, current / kRiseSeconds));
        co_await eng::NextFrame();
    }
    co_await eng::WaitForSecondsRealtime(0.1f);
    InitOctopus();
}

void Octopus::InitOctopus() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->levelDetail) return;
    const Level& l = *gc->levelDetail;
    minPosition = {l.shipPos.x + kPatrolMargin, l.shipPos.y, l.shipPos.z};
    speed = l.speed;
    maxHeight = baseMaxHeight_ * l.handSize;
    maxPosition = {l.landingPos.x - kPatrolMargin, l.landingPos.y, l.landingPos.z};
    StartCoroutine(MoveAround(), "MoveAround");
    StartCoroutine(ControlMovement(), "ControlMovement");
    isMoving = true;
    moveleft = true;
}

// The whole patrol in one routine, turning at each end: a routine per leg would allocate in
// the middle of play.
eng::Routine Octopus::MoveAround() {
    for (;;) {
        eng::Vec3 dest = moveleft ? minPosition : maxPosition;
        float current = 0;
        eng::Vec3 startPos = transform()->position();
        const float lerpTime = getTime(std::fabs(startPos.x - dest.x));
        dest.y = startPos.y;
        auto condition = [&] {
            float x = transform()->position().x;
            return moveleft ? x > dest.x : x < dest.x;
        };
        while (condition()) {
            current = std::min(current + eng::Time::unscaledDeltaTime(), lerpTime);
            transform()->SetPosition(Lerp(startPos, dest, lerpTime > 0 ? current / lerpTime : 1));
            co_await eng::NextFrame();
        }
        co_await eng::WaitForSecondsRealtime(0.1f);
        if (!isMoving) co_return;
        moveleft = !moveleft;
    }
}

eng::Routine Octopus::ControlMovement() {
    for (;;) {
        int pause = eng::Random::Current().Range(int(kShortestPause), int(kShortestPause) + 2);
        pauseEndsAt_ = eng::Time::realtimeSinceStartup() + pause;
        co_await eng::WaitForSecondsRealtime(float(pause));
        pauseEndsAt_ = 0;
        // Raise, then fold, in this routine: nested routines per stroke would allocate in play.
        stroking_ = true;
        for (const bool raise : {true, false}) {
            // Raising only ever lifts the arms and folding only lowers them, each from where the
            // arms stand now: a reach below the folded height (a tiny handSize) leaves them
            // folded rather than swapping the strokes.
            const float target = raise ? maxHeight : minHeight;
            float current = 0;
            const float startPos = HandHeight();
            while (raise ? HandHeight() < target : HandHeight() > target) {
                current = std::min(current + eng::Time::unscaledDeltaTime(), kStrokeSeconds);
                float a = handAnimateCurve.Evaluate(current / kStrokeSeconds);
                // At the stroke's end the arms stand exactly at the target: a blend that rounds
                // a hair short of it, or a curve that never reaches 1, would hold it for ever.
                SetHands(current >= kStrokeSeconds || a >= 1 ? target : Lerp(startPos, target, a));
                co_await eng::NextFrame();
            }
        }
        stroking_ = false;
        co_await eng::WaitForSecondsRealtime(1);
    }
}

void Octopus::SetHands(float h) {
    colliderOffset.y = h * 0.5f;
    colliderSize.y = h;
    for (auto* r : {leftHandRanderer.get(), rightHandRanderer.get()})
        if (r) r->size = {handWidth, h};
    for (auto* c : {leftHandCollider.get(), rightHandCollider.get()})
        if (c) {
            c->SetSize(colliderSize);
            c->SetOffset(colliderOffset);
        }
}

eng::Routine Octopus::MoveDown() {
    float current = 0;
    eng::Vec3 startPos = transform()->localPosition();
    eng::Vec3 dest{startPos.x, -20, startPos.z};
    eng::Debug::Log("Destination Octopus : " + Text(dest));
    while (transform()->localPosition().y > dest.y) {
        current = std::min(current + eng::Time::unscaledDeltaTime(), kSinkSeconds);
        transform()->SetLocalPosition(Lerp(startPos, dest, current / kSinkSeconds));
        co_await eng::NextFrame();
    }
    co_await eng::WaitForSecondsRealtime(0.1f);
    eng::Transform* parent = transform()->parent();
    eng::Destroy(parent ? parent->gameObject() : gameObject());
}

void Octopus::DestroyPirates() {
    for (auto& h : hands)
        if (h) h->ClearHands();
}
