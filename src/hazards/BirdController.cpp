/*
 * Queues timed spawn sequences, launches birds on leg-by-leg flight patterns and recycles them. A
 * level load or a finished bird queues a sequence, and one shared routine launches its birds when
 * it comes due, reusing a resting bird where one fits. From there the bird drives itself: the end
 * of a leg either starts the next one or ends the pattern, which raises the event that the
 * controller answers with another sequence. Positions are local to the controller, so left and
 * right mirror each other around x = 0.
 */
#include "hazards/BirdController.h"

#include <cmath>

#include "core/GameController.h"
#include "core/Util.h"
#include "launch/Pirate.h"
#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/anim/Tween.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {
constexpr float kBirdZ = 10;
float Sign(float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; }
}  // namespace

Bird::BirdEvent Bird::OnBirdMovementComplete;

void Bird::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("xOffset", xOffset);
}

void Bird::Awake() { Init(); }

void Bird::OnDestroy() {
    // The tween's completion holds a bare `this`, so a leg still in flight must not outlive the
    // bird.
    if (tween_) eng::Tween::Cancel(tween_);
}

void Bird::Init() {
    myRenderer = GetComponent<eng::SpriteRenderer>();
    GameController* gc = GameController::Instance();
    levelDetails = gc ? gc->levelDetail : nullptr;
    // Despite the name this is half the drawn width, so the `2 * birdWidth` steps below are one
    // full bird each.
    birdWidth = myRenderer ? myRenderer->bounds().size().x * 0.5f : 0;
    const float camWidth = Util::CamWidth(), camHight = Util::CamHight();
    // The two sides are exact mirrors. With camWidth 10, birdWidth 1 and xOffset -5 they are -14
    // and 14: a negative offset moves the turning points outward. NextLeg compares x with `==`,
    // which holds because both expressions round alike; keep their terms in matching order.
    leftSideXPos = birdWidth - camWidth + xOffset;
    rightSideXPos = camWidth - birdWidth - xOffset;
    flyHeight = camHight / 2.5f;
}

void Bird::SetBird(float posX) {
    // The art faces left: a bird on the left half is flying right.
    if (myRenderer) myRenderer->flipX = posX < 0;
    transform()->SetLocalPosition({posX, flyHeight, kBirdZ});
}

void Bird::StartTurn(MovementType moveType, bool spawnRight) {
    currentType = moveType;
    currentStage = MovementStage::One;
    float start;
    if (moveType == MovementType::InOut) {
        float base = spawnRight ? rightSideXPos + 2 * birdWidth : leftSideXPos - 2 * birdWidth;
        // Adds two more half-widths away from the centre, four in all: a right side of 14 with
        // birdWidth 1 gives a start of 18, and the single leg ends at -18.
        start = base + Sign(base) * 2 * birdWidth;
    } else {
        start = spawnRight ? rightSideXPos : leftSideXPos;
    }
    startPosX = start;
    SetBird(start);
    // Activated only once it is placed, so a reused bird does not show where its last pattern
    // ended.
    gameObject()->SetActive(true);
    // The leg starts at flyHeight and ends at y = 0, so the bird descends as it crosses.
    Move({-start, 0, kBirdZ}, levelDetails ? levelDetails->birdFlyTime : 5);
}

void Bird::Move(eng::Vec3 destination, float time) {
    legTarget_ = {destination.x, destination.y, kBirdZ};
    legEndsAt_ = eng::Time::realtimeSinceStartup() + time;
    legDestination_ = destination;
    // In the controller's space: the leg crosses the view even while the camera travels.
    // Only `this` in the completion: a larger capture would put each leg's call on the heap.
    tween_ = eng::Tween::MoveLocal(transform(), legTarget_, time, true, [this] {
        // Cleared before the next step, because OnMoveComplete may start another leg and store its
        // tween here; clearing afterwards would lose that one.
        tween_ = 0;
        OnMoveComplete(legDestination_);
    });
}

float Bird::legSecondsLeft() const {
    // Clamped because the completion can arrive a little after the leg's nominal end.
    return float(std::max(0.0, legEndsAt_ - eng::Time::realtimeSinceStartup()));
}

bool Bird::NextLeg(float x, MovementStage stage, float& next) const {
    // `x` must be the exact value a leg was given, not one read back from a moving transform;
    // anything other than leftSideXPos counts as the right side.
    const bool atLeft = x == leftSideXPos;
    const float exitX = atLeft ? rightSideXPos + 4 * birdWidth : leftSideXPos - 4 * birdWidth;
    switch (currentType) {
        case MovementType::InOut: return false;
        case MovementType::InRoamOut:
            if (stage != MovementStage::One) return false;
            next = exitX;
            return true;
        case MovementType::InRoamRoamOut:
            // With sides at -14 and 14, birdWidth 1 and a start on the right, the legs run 14 to
            // -14, -14 to 14, then 14 to -18. InRoamOut skips the middle leg and leaves from -14
            // to 18.
            if (stage == MovementStage::One) next = atLeft ? rightSideXPos : leftSideXPos;
            else if (stage == MovementStage::Two) next = exitX;
            else return false;
            return true;
    }
    return false;
}

void Bird::OnMoveComplete(eng::Vec3 destPos) {
    transform()->SetLocalPosition(destPos);
    // Lifts the bird back to flyHeight and turns it to face the other way; the next leg descends
    // again to the same destPos.y.
    SetBird(destPos.x);
    float next = 0;
    if (!NextLeg(destPos.x, currentStage, next)) return TurnComplete();
    currentStage = MovementStage(int(currentStage) + 1);
    Move({next, destPos.y, destPos.z}, levelDetails ? levelDetails->birdFlyTime : 5);
}

bool Bird::PredictLocal(float realSeconds, eng::Vec3& out) const {
    const float legTime = levelDetails ? levelDetails->birdFlyTime : 5;
    float left = legSecondsLeft();
    eng::Vec3 at = transform()->localPosition();
    if (realSeconds <= left) {
        float f = left > 0 ? realSeconds / left : 1;
        out = at + (legTarget_ - at) * f;
        return true;
    }
    // Later legs start at the fly height above the turning point and dive to the same height.
    float x = legTarget_.x, t = realSeconds - left;
    // Walks the coming legs on local copies, leaving the bird's own stage alone. With 1 second
    // left, 5-second legs and 3.5 asked for, t is 2.5: halfway along the next leg and halfway
    // down.
    MovementStage stage = currentStage;
    for (int leg = 0; leg < 3; ++leg) {
        float next = 0;
        if (!NextLeg(x, stage, next)) return false;
        if (t <= legTime) {
            float f = t / legTime;
            out = {x + (next - x) * f, flyHeight + (legTarget_.y - flyHeight) * f, legTarget_.z};
            return true;
        }
        t -= legTime;
        x = next;
        stage = MovementStage(int(stage) + 1);
    }
    return false;
}

void Bird::TurnComplete() {
    // Put away before the news goes out, so the replacement it calls for can be this bird.
    BirdController* home = home_.get();
    if (home && transform()->childCount() == ownChildren_) home->PutAway(this);
    else eng::Destroy(gameObject());
    if (OnBirdMovementComplete.HasSubscribers()) OnBirdMovementComplete.Raise();
}

void AttackBird::Visit(eng::FieldVisitor& v) {
    Bird::Visit(v);
    v("attackMode", attackMode);
}

void BirdController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("birdPrefab", birdPrefab);
    v("attackBirdPrefab", attackBirdPrefab);
}

void BirdController::Awake() {
    if (!eng::RequireRefs(*this, {"birdPrefab", "attackBirdPrefab"})) return;
    if (eng::Camera* cam = eng::Camera::main()) transform()->SetPosition(cam->transform()->position());
    GameController* gc = GameController::Instance();
    level_ = gc ? gc->levelDetail : nullptr;
    spawnWait = level_ ? level_->birdSpawnTime : 0;
    // Room for the usual queue up front, so that adding a sequence in play seldom allocates.
    waiting_.reserve(16);
}

void BirdController::OnEnable() {
    GameController::OnLevelComplete += {this, &BirdController::Distroy};
    GameController::OnLevelLoadComplete += {this, &BirdController::StartSpawnBird};
    Bird::OnBirdMovementComplete += {this, &BirdController::OnMovementComplete};
    Pirate::OnPirateEnableEvent += {this, &BirdController::SetPirate};
    Pirate::OnPirateDisableEvent += {this, &BirdController::ResetPirate};
    KeepSpawning();
}

void BirdController::OnDisable() {
    GameController::OnLevelComplete -= {this, &BirdController::Distroy};
    GameController::OnLevelLoadComplete -= {this, &BirdController::StartSpawnBird};
    Bird::OnBirdMovementComplete -= {this, &BirdController::OnMovementComplete};
    Pirate::OnPirateEnableEvent -= {this, &BirdController::SetPirate};
    Pirate::OnPirateDisableEvent -= {this, &BirdController::ResetPirate};
    // Its routines end with it; the waiting sequences go on when it is enabled again.
    StopCoroutine("SpawnBird");
    // Without this KeepSpawning would take the stopped routine for a running one, and the queue
    // would stay stuck after the next enable.
    spawning_ = false;
}

void BirdController::KeepSpawning() {
    if (spawning_ || waiting_.empty()) return;
    spawning_ = true;
    StartCoroutine(SpawnWaiting(), "SpawnBird");
}

// The upper bound is exclusive, so this draws 1, 2 or 3.
void BirdController::DrawType() { currentType = MovementType(eng::Random::Current().Range(1, 4)); }

void BirdController::StartSpawnBird() {
    // Starts above the threshold in SpawnBird, so a level with more than one bird begins with a
    // fresh count.
    spawnCount = 2;
    DrawType();
    SpawnBird(level_ ? level_->birdCount : 0);
}

void BirdController::SpawnBird(int count) {
    // Also guards SpawnWaiting, which reads level_ unchecked: nothing is queued without a level.
    if (!level_) return;
    // spawnCount counts birds launched since the last draw, so the pattern is redrawn only after
    // at least two have gone out; with a single-bird level the first draw stays.
    if (level_->birdCount > 1 && spawnCount > 1) {
        DrawType();
        spawnCount = 0;
    }
    waiting_.push_back({eng::Time::realtimeSinceStartup() + double(spawnWait), eng::Time::frameCount(), count});
    KeepSpawning();
}

// Each sequence ends as its own wait would: in a later frame, once its real time has come, in
// the order they began; each takes the pattern and side as they are when it ends.
eng::Routine BirdController::SpawnWaiting() {
    for (;;) {
        const double now = eng::Time::realtimeSinceStartup();
        const long long frame = eng::Time::frameCount();
        for (size_t i = 0; i < waiting_.size();) {
            const Waiting w = waiting_[i];
            // The frame test holds back a sequence queued in this very frame, even when spawnWait
            // is 0.
            if (w.frame >= frame || now < w.dueAt) {
                ++i;
                continue;
            }
            // `w` is a copy, so it outlives the erase; `i` stays put because the next entry has
            // moved into its place.
            waiting_.erase(waiting_.begin() + std::ptrdiff_t(i));
            const eng::Ref<eng::GameObject>& tmpl = level_->allowBird ? birdPrefab : attackBirdPrefab;
            for (int n = 0; n < w.count; ++n) {
                // Flipped before each bird, so launches alternate sides across sequences as well
                // as within one.
                spawnRight = !spawnRight;
                eng::GameObject* b = TakeBird(tmpl);
                if (!b) break;
                ++birdsSpawned_;
                if (auto* bird = b->GetComponent<Bird>()) bird->StartTurn(currentType, spawnRight);
                ++spawnCount;
            }
        }
        co_await eng::NextFrame();
    }
}

// A bird that finished its pattern waits here, inactive, to fly the next one: a fresh copy of
// the template per bird would allocate in the middle of play.
void BirdController::PutAway(Bird* bird) {
    bird->gameObject()->SetActive(false);
    resting_.emplace_back(bird->gameObject());
}

eng::GameObject* BirdController::TakeBird(const eng::Ref<eng::GameObject>& tmpl) {
    for (size_t i = 0; i < resting_.size(); ++i) {
        eng::GameObject* go = resting_[i].get();
        Bird* bird = go ? go->GetComponent<Bird>() : nullptr;
        // Birds and attack birds rest in the same list, so only a copy of the requested template
        // will do.
        if (!bird || bird->template_ != tmpl.get()) continue;
        resting_.erase(resting_.begin() + std::ptrdiff_t(i));
        // Flying again stands for a new bird: it measures the view as it is now, zoom and all.
        bird->Init();
        return go;
    }
    // Reached only when no resting bird fits; drops entries whose object has since been destroyed.
    std::erase_if(resting_, [](const eng::Ref<eng::GameObject>& r) { return !r; });
    eng::GameObject* go = eng::Instantiate(tmpl, transform());
    if (Bird* bird = go ? go->GetComponent<Bird>() : nullptr) {
        bird->home_ = this;
        bird->template_ = tmpl.get();
        // The child count of a fresh copy is the baseline that TurnComplete checks before putting
        // the bird away.
        bird->ownChildren_ = go->transform()->childCount();
    }
    return go;
}

void BirdController::OnMovementComplete() { SpawnBird(1); }

void BirdController::SetPirate(eng::GameObject* pirate) {
    eng::Debug::Log("pirate satted");
    currentPirate = pirate;
}

void BirdController::ResetPirate(bool) { currentPirate = nullptr; }

void BirdController::Distroy() { eng::Destroy(gameObject()); }

void BirdController::BirdTouched(eng::GameObject* other) {
    eng::Debug::Log("Colision Detected");
    if (!other || !other->CompareTag("Bird")) return;
    eng::Debug::Log("Bird Detected");
    // A touched bird is destroyed rather than rested. Its tween is cancelled with it, so it never
    // reports completion, and the replacement has to be queued here.
    eng::Destroy(other);
    SpawnBird(1);
}

void BirdController::OnCollisionEnter2D(const eng::Collision2D& c) { BirdTouched(c.gameObject); }

void BirdController::OnTriggerEnter2D(eng::Collider2D* other) { BirdTouched(other ? other->gameObject() : nullptr); }
