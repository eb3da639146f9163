#include "landing/EnemyShipController.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/LandingCharacter.h"
#include "platform/Debug.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "services/SoundManager.h"

namespace {
constexpr float kAngleTolerance = 0.005f;
constexpr float kSwingBase = 3.f;  // the swing lasts this minus the wind speed

float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}
}  // namespace

void EnemyShipController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("canonBallObj", canonBallObj);
    v("canonTrans", canonTrans);
    v("ballSpawnTrans", ballSpawnTrans);
}

// The ship starts hidden and wakes only at the ship's stop, so its wiring is checked at load.
void EnemyShipController::Validate() {
    if (!eng::RequireRefs(*this, {"canonBallObj", "canonTrans", "ballSpawnTrans"})) return;
    if (canonTrans.size() != ballSpawnTrans.size())
        eng::LoadFailed(*this, "ballSpawnTrans",
                        eng::Format("needs one muzzle per cannon: {0} cannons, {1} muzzles", canonTrans.size(),
                                    ballSpawnTrans.size()));
    else if (!canonBallObj->GetComponent<eng::Rigidbody2D>())
        eng::LoadFailed(*this, "canonBallObj", "needs a Rigidbody2D to be fired");
}

void EnemyShipController::OnEnable() { InitShip(); }

void EnemyShipController::OnDisable() {
    StopAllCoroutines();
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnBouyRotate(false);
}

void EnemyShipController::InitShip() {
    GameController* gc = GameController::Instance();
    levelDetail = gc ? gc->levelDetail : nullptr;
    ballsFired_ = 0;
    transform()->SetLocalRotation(0);
    // Balls still flying when the ship was last hidden are not shown again with it.
    for (auto& b : ballPool_)
        if (b) b->SetActive(false);
    if (!levelDetail) return;
    // A record asking for more cannons than the ship has, or a wind that leaves no swing
    // time, cannot play as written; the level stops with the record and its field named.
    int level = GameManager::Instance() ? GameManager::Instance()->currentLevel : 0;
    if (levelDetail->noOfCanon > float(CanonLimit())) {
        gameObject()->world().Fatal(eng::Format(
            "Levels/Level{0}.json: field 'noOfCanon': {1} is more than the {2} cannons of the enemy ship \"{3}\"", level,
            levelDetail->noOfCanon, CanonLimit(), gameObject()->name()));
        return;
    }
    if (levelDetail->allowWind && !(levelDetail->windSpeed < kSwingBase)) {
        gameObject()->world().Fatal(eng::Format(
            "Levels/Level{0}.json: field 'windSpeed': {1} must be below 3 (the swing lasts 3 - windSpeed seconds)", level,
            levelDetail->windSpeed));
        return;
    }
    EnableCanon();
    if (levelDetail->allowWind) StartCoroutine(Rotate(), "Rotate");
    if (levelDetail->allowFire) StartCoroutine(Fire(), "Fire");
}

void EnemyShipController::EnableCanon() {
    for (auto& c : canonTrans)
        if (c) c->gameObject()->SetActive(false);
    float count = levelDetail ? levelDetail->noOfCanon : 0;
    for (size_t j = 0; j < canonTrans.size() && float(j) < count; ++j)
        if (canonTrans[j]) canonTrans[j]->gameObject()->SetActive(true);
}

void EnemyShipController::FireCanon(size_t j) {
    eng::Transform* muzzle = ballSpawnTrans[j].get();
    if (!muzzle || !canonBallObj) return;
    // A ball that has gone is fired again: a copy per shot would allocate in the middle of play.
    eng::GameObject* ball = nullptr;
    for (auto& b : ballPool_)
        if (b && !b->activeSelf()) {
            ball = b.get();
            break;
        }
    if (!ball) {
        ball = gameObject()->world().Instantiate(canonBallObj, muzzle);
        ball->SetActive(false);
        if (auto* c = ball->GetComponent<CanonBall>()) c->reused = true;
        ballPool_.emplace_back(ball);
    }
    ball->transform()->SetParent(muzzle, false);
    ball->transform()->SetLocalPosition({0, 0, 0});
    ball->transform()->SetLocalRotation(0);
    auto* body = ball->GetComponent<eng::Rigidbody2D>();
    if (body) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    ball->SetActive(true);
    ++ballsFired_;
    // The boom goes with the shot: a new ball is enabled twice on its way into the pool.
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnCanonFire();
    if (body) {
        eng::Vec3 up = muzzle->up();
        float f = BallImpulse(levelDetail->distance, levelDetail->forceMultiplier);
        body->AddForce({up.x * f, up.y * f}, eng::ForceMode2D::Impulse);
    }
}

eng::Routine EnemyShipController::Fire() {
    int salvo = levelDetail->fireRate;
    co_await eng::WaitForSecondsRealtime(1.f);
    for (;;) {
        for (int v = 0; v < salvo; ++v) {
            for (size_t j = 0; j < CanonLimit() && float(j) < levelDetail->noOfCanon; ++j) {
                FireCanon(j);
                co_await eng::WaitForSecondsRealtime(levelDetail->delayBWCanon);
            }
            co_await eng::WaitForSecondsRealtime(levelDetail->delayForEachFire);
        }
        co_await eng::WaitForSecondsRealtime(levelDetail->delayForFireRound);
        // A record with nothing to wait for must not spin the frame.
        if (salvo <= 0 && levelDetail->delayForFireRound <= 0) co_await eng::NextFrame();
    }
}

eng::Routine EnemyShipController::Rotate() {
    float swing = kSwingBase - levelDetail->windSpeed;
    maxRotation = {0, 0, levelDetail->rotationAngle};
    minRotation = {0, 0, -levelDetail->rotationAngle};
    bool toMax = true;
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnBouyRotate(true);
    for (;;) {
        float target = toMax ? maxRotation.z : minRotation.z;
        float start = transform()->localRotation();
        float elapsed = 0;
        while (std::fabs(DeltaAngle(transform()->localRotation(), target)) > kAngleTolerance) {
            elapsed = std::min(elapsed + eng::Time::smoothDeltaTime(), swing);
            float angle = start + DeltaAngle(start, target) * (elapsed / swing);
            transform()->SetLocalRotation(angle);
            for (auto& c : canonTrans)
                if (c) c->SetLocalRotation(-angle);
            co_await eng::NextFrame();
        }
        co_await eng::WaitForSecondsRealtime(0.1f);
        toMax = !toMax;
    }
}

void EnemyShipController::OnCollisionEnter2D(const eng::Collision2D& c) {
    eng::GameObject* other = c.gameObject;
    if (!other || !other->CompareTag("Pirate")) return;
    if (auto* p = other->GetComponent<LandingCharacter>()) p->ThrowPirate();
}

void ShipLandController::Awake() {
    eng::Transform* t = transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    myRenderer = t ? t->gameObject()->GetComponent<eng::SpriteRenderer>() : nullptr;
    myAnimator = nullptr;
}

void ShipLandController::OnEnable() {
    LandingController::OnEnable();
    if (parentTrans && levelDetail) {
        parentTrans->SetLocalPosition({levelDetail->landingPos.x, 0.8f, levelDetail->landingPos.z});
        parentTrans->SetLocalRotation(0);
    }
}

void ShipLandController::OnDisable() {
    LandingController::OnDisable();
    transform()->SetLocalPosition({0, 0, 0});
}

void CanonBall::OnEnable() { age_ = 0; }

// Counted here rather than in a timed routine, which would allocate for every shot.
void CanonBall::Update() {
    age_ += eng::Time::deltaTime();
    if (age_ >= kLifetime) Vanish();
}

// A character the ball has killed hangs on it, frozen: rather than go with the ball or stay
// hanging in the air, it is let go and tossed out of the scene.
void CanonBall::Vanish() {
    for (LandingCharacter* p : gameObject()->GetComponentsInChildren<LandingCharacter>(true)) {
        p->transform()->SetParent(nullptr, true);
        p->ThrowPirate();
    }
    if (reused)
        gameObject()->SetActive(false);
    else
        eng::Destroy(gameObject());
}

void CanonBall::Break(eng::GameObject* other) {
    if (!other || other->CompareTag("Pirate")) return;
    Vanish();
}

void CanonBall::OnCollisionEnter2D(const eng::Collision2D& c) { Break(c.gameObject); }

void CanonBall::OnTriggerEnter2D(eng::Collider2D* other) { Break(other ? other->gameObject() : nullptr); }
