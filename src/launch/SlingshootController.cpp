#include "launch/SlingshootController.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/Util.h"
#include "launch/CharacterConotroller.h"
#include "launch/Pirate.h"
#include "landing/ShipController.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Slider.h"

namespace Tovarn {

SlingshootController::OnBabyFire SlingshootController::onBabyFire;
SlingshootController::OnBabyDrag SlingshootController::BabyDrag;

void SlingshootController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("_leftSlingshotOrigin", _leftSlingshotOrigin);
    v("_rightSlingshotOrigin", _rightSlingshotOrigin);
    v("main", main);
    v("trajectorySegmentCount", trajectorySegmentCount);
    v("_slingshotLineRenderer1", _slingshotLineRenderer1);
    v("_slingshotLineRenderer2", _slingshotLineRenderer2);
    v("_babyWaitPosition", _babyWaitPosition);
    v("charPrefab", charPrefab);
    v("forceSlider", forceSlider);
    v("canvasObj", canvasObj);
    v("defaultStringObj", defaultStringObj);
    v("shipController", shipController);
    v("TrajectoryPointPrefeb", TrajectoryPointPrefeb);
    v("diamondParent", diamondParent);
    v("maxForce", maxForce);
}

void SlingshootController::Start() {
    slingshotState = SlingshotState::Idle;
    charController = GetComponent<CharacterConotroller>();
    slingShootStrechAS = GetComponent<eng::AudioSource>();
    for (auto* line : {_slingshotLineRenderer1.get(), _slingshotLineRenderer2.get()})
        if (line) line->SetSortingLayerName("Foreground");
    if (_slingshotLineRenderer1 && _leftSlingshotOrigin)
        _slingshotLineRenderer1->SetPosition(0, _leftSlingshotOrigin->position());
    if (_slingshotLineRenderer2 && _rightSlingshotOrigin)
        _slingshotLineRenderer2->SetPosition(0, _rightSlingshotOrigin->position());
    _babyToThrow = charPrefab;
    lastPoint_ = {};
    lastTime_ = 0;
    pointsComputed_ = 0;
    allowTrajectory = GameManager::Instance()->showLine;
    // Created once: the preview only moves them.
    trajectoryPoints.clear();
    for (int i = 0; i < trajectorySegmentCount && TrajectoryPointPrefeb; ++i) {
        eng::GameObject* dot = eng::Instantiate(TrajectoryPointPrefeb.get(), diamondParent.get());
        if (auto* r = dot->GetComponent<eng::SpriteRenderer>()) r->SetEnabled(allowTrajectory);
        trajectoryPoints.emplace_back(dot);
    }
}

void SlingshootController::OnEnable() {
    Pirate::OnPirateDisableEvent += {this, &SlingshootController::AllowFire};
    ShipController::DestinationReach += {this, &SlingshootController::OnShipReachDestination};
    Pirate::OnPirateAttach += {this, &SlingshootController::PirateAttached};
    GameController::OnPirateDead += {this, &SlingshootController::PirateDead};
    ShipController::WayToDestination += {this, &SlingshootController::SpawnPirate};
    SetSlingshotLineRenderersActive(false);
    allowTrajectory = GameManager::Instance()->showLine;
}

void SlingshootController::OnDisable() {
    Pirate::OnPirateDisableEvent -= {this, &SlingshootController::AllowFire};
    ShipController::DestinationReach -= {this, &SlingshootController::OnShipReachDestination};
    Pirate::OnPirateAttach -= {this, &SlingshootController::PirateAttached};
    GameController::OnPirateDead -= {this, &SlingshootController::PirateDead};
    ShipController::WayToDestination -= {this, &SlingshootController::SpawnPirate};
}

eng::Vec3 SlingshootController::slingshotMiddle() const {
    if (!_leftSlingshotOrigin || !_rightSlingshotOrigin) return transform()->position();
    eng::Vec3 l = _leftSlingshotOrigin->position(), r = _rightSlingshotOrigin->position();
    return {(l.x + r.x) / 2, (l.y + r.y) / 2, 0};
}

void SlingshootController::SpawnPirate() { StartCoroutine(GenerateBaby(), "GenerateBaby"); }

void SlingshootController::PirateDead() {
    baby = nullptr;
    StartCoroutine(GenerateBaby(), "GenerateBaby");
    eng::Debug::Log("Generating New Baby");
}

void SlingshootController::PirateAttached() {
    if (slingshotState == SlingshotState::Idle) slingshotState = SlingshotState::UserPulling;
}

void SlingshootController::AllowFire(bool status) {
    slingshotState = status ? SlingshotState::Idle : SlingshotState::BirdFlying;
}

void SlingshootController::OnShipReachDestination() {
    if (_slingshotLineRenderer1 && _leftSlingshotOrigin)
        _slingshotLineRenderer1->SetPosition(0, _leftSlingshotOrigin->position());
    if (_slingshotLineRenderer2 && _rightSlingshotOrigin)
        _slingshotLineRenderer2->SetPosition(0, _rightSlingshotOrigin->position());
    GameController* gc = GameController::Instance();
    if (!gc->levelDetail || gc->levelDetail->landType != LandType::Carpet) slingshotState = SlingshotState::Idle;
}

void SlingshootController::SetTrajectoryLineRenderesActive(bool active) { allowTrajectory = active; }

void SlingshootController::OnSliderValueChange() {
    if (!slingShootStrechAS || !forceSlider) return;
    slingShootStrechAS->pitch = forceSlider->value() / 5 + 1;
    slingShootStrechAS->Play();
}

void SlingshootController::SetSlingshotLineRenderersActive(bool active) {
    if (_slingshotLineRenderer1) _slingshotLineRenderer1->SetEnabled(active);
    if (_slingshotLineRenderer2) _slingshotLineRenderer2->SetEnabled(active);
    if (defaultStringObj) defaultStringObj->SetActive(!active);
}

void SlingshootController::ResetBaby() {
    returning_ = false;
    if (_babyToThrow && _babyWaitPosition) _babyToThrow->transform()->SetPosition(_babyWaitPosition->position());
    slingshotState = SlingshotState::Idle;
    SetSlingshotLineRenderersActive(true);
}

void SlingshootController::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm->isGameRunning || (shipController && shipController->isShipMoving) || Util::IsPointerOverUIObject()) return;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    if (eng::Input::GetMouseButtonDown(0)) mDown = cam->ScreenToViewportPoint(eng::Input::mousePosition());
    if (eng::Input::GetMouseButton(0)) mPos = cam->ScreenToViewportPoint(eng::Input::mousePosition());
    if (eng::Input::touchCount() > 1) return;
    switch (slingshotState) {
        case SlingshotState::Idle:
            SetSlingshotLineRenderersActive(false);
            if (!eng::Input::GetMouseButtonDown(0) && canvasObj) canvasObj->SetActive(false);
            break;
        case SlingshotState::UserPulling:
            SetSlingshotLineRenderersActive(true);
            if (baby) {
                auto at = [](eng::Transform* t) { eng::Vec3 p = t->position(); return eng::Vec3{p.x, p.y, 0}; };
                if (_slingshotLineRenderer1 && baby->leftStringAttach)
                    _slingshotLineRenderer1->SetPosition(1, at(baby->leftStringAttach.get()));
                if (_slingshotLineRenderer2 && baby->rightStringAttach)
                    _slingshotLineRenderer2->SetPosition(1, at(baby->rightStringAttach.get()));
            }
            HandlePull();
            break;
        case SlingshotState::BirdFlying:
            if (canvasObj) canvasObj->SetActive(false);
            break;
    }
}

void SlingshootController::HandlePull() {
    if (!_babyToThrow) return;
    eng::Camera* cam = eng::Camera::main();
    eng::Vec3 middle = slingshotMiddle();
    if (eng::Input::GetMouseButtonDown(0)) BabyDrag.Raise();
    if (eng::Input::GetMouseButton(0)) {
        if (returning_) return;
        eng::Vec3 p = cam->ScreenToWorldPoint(eng::Input::mousePosition());
        p.z = 0;
        if (canvasObj) {
            canvasObj->SetActive(true);
            canvasObj->transform()->SetRight((middle - p).normalized());
        }
        if (eng::Vec3::Distance(p, middle) > kMaxPullRadius) p = middle + (p - middle).normalized() * kMaxPullRadius;
        _babyToThrow->transform()->SetPosition(p);
        eng::Vec3 drag = mDown - mPos;
        if (forceSlider) forceSlider->SetValue(drag.magnitude() * kForcePerViewport);
        GenerateTrajectory();
        return;
    }
    if (returning_) return;
    float d = eng::Vec3::Distance(middle, _babyToThrow->transform()->position());
    if (d > kCancelDistance) {
        SetSlingshotLineRenderersActive(false);
        slingshotState = SlingshotState::BirdFlying;
        ThrowBaby();
    } else if (_babyWaitPosition) {
        // One return move per release; the state stays pulling until it ends.
        returning_ = true;
        eng::Tween::Move(_babyToThrow->transform(), _babyWaitPosition->position(), d / 10, false, [this] { ResetBaby(); });
    }
}

eng::Vec2 SlingshootController::LaunchDirection() const {
    eng::Vec3 u = slingshotMiddle() - _babyToThrow->transform()->position();
    u.z = 0;
    return u.normalized().xy();
}

void SlingshootController::GenerateTrajectory() {
    for (auto& dot : trajectoryPoints)
        if (dot) dot->transform()->SetLocalPosition({100, 100, 100});
    float value = forceSlider ? forceSlider->value() : 0;
    eng::Vec2 v = LaunchDirection() * (maxForce * value / 1);  // mass 1: the flight follows the preview
    setTrajectoryPoints(_babyToThrow->transform()->position(), v);
}

eng::Vec3 SlingshootController::PointAt(eng::Vec3 start, eng::Vec2 velocity, float t, float g) {
    float s = velocity.magnitude();
    float theta = std::atan2(velocity.y, velocity.x);
    return {start.x + s * t * std::cos(theta), start.y + (s * t * std::sin(theta) + t * t * g * -0.5f), 0};
}

void SlingshootController::setTrajectoryPoints(eng::Vec3 pStartPosition, eng::Vec2 pVelocity) {
    float g = eng::Physics2D::gravity().magnitude();
    float g3 = eng::Physics::gravity().magnitude();
    float t = 0.1f;
    for (int i = 0; i < trajectorySegmentCount; ++i, t += 0.1f) {
        eng::Vec3 p = PointAt(pStartPosition, pVelocity, t, g);
        if (p.y < -1) break;
        lastPoint_ = p;
        lastTime_ = t;
        ++pointsComputed_;
        if (size_t(i) >= trajectoryPoints.size() || !trajectoryPoints[size_t(i)]) continue;
        eng::Transform* dot = trajectoryPoints[size_t(i)]->transform();
        dot->SetPosition(p);
        if (auto* r = trajectoryPoints[size_t(i)]->GetComponent<eng::SpriteRenderer>()) r->SetEnabled(allowTrajectory);
        dot->SetRotation(std::atan2(pVelocity.y - t * g3, pVelocity.x) * eng::Mathf::Rad2Deg);
    }
}

void SlingshootController::ThrowBaby() {
    eng::Rigidbody2D* body = _babyToThrow->GetComponent<eng::Rigidbody2D>();
    float value = forceSlider ? forceSlider->value() : 0;
    if (body) {
        body->SetBodyType(eng::RigidbodyType2D::Dynamic);
        body->SetSimulated(true);
        body->AddForce(LaunchDirection() * (maxForce * value), eng::ForceMode2D::Impulse);
    }
    if (baby) {
        baby->EnableFlyAnim(true);
        baby->ResetCollider();
    }
    BabyFired();
}

void SlingshootController::BabyFired() {
    if (pointsComputed_ < 2) return;
    if (onBabyFire.HasSubscribers()) onBabyFire.Raise(lastPoint_, kFiredOffset, lastTime_);
}

eng::Routine SlingshootController::GenerateBaby() {
    co_await eng::WaitForSecondsRealtime(0.1f);
    if (baby) co_return;  // the pouch is occupied
    eng::GameObject* next = charController ? charController->GetBaby() : nullptr;
    if (!next) co_return;
    _babyToThrow = next;
    eng::Transform* t = next->transform();
    t->SetParent(transform(), true);
    if (_babyWaitPosition) t->SetPosition(_babyWaitPosition->position());
    t->SetRotation(0);
    baby = next->GetComponent<Pirate>();
    if (baby) {
        baby->MyPrivateEnable();
        baby->ResetColliderSize(main ? main->fieldOfView : 60);
    }
    slingshotState = SlingshotState::Idle;
    charController->ResetCharactersPosition();
}

}  // namespace Tovarn
