#include "camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraSize.h"
#include "core/GameController.h"
#include "landing/LandingController.h"
#include "landing/ShipController.h"
#include "platform/Time.h"
#include "platform/Transform.h"

using eng::Vec3;

namespace {
// The follow heads for a point this share of the way from the rig to what it follows: the
// share one 60 Hz frame gave when it was taken per frame, which made the rig trail further the
// higher the frame rate. As a fixed share it only softens the spring, the same at every rate.
constexpr float kFollowShare = 10.f / 60.f;
// The follow is stepped in slices no longer than this, so a slow frame traces the path of
// several quick ones.
constexpr float kFollowSlice = 1.f / 240.f;
constexpr int kMaxFollowSlices = 256;
}  // namespace

void CameraController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("cameraType", cameraType);
    v("orthoCamera", orthoCamera);
    v("m_DampTime", m_DampTime);
    v("m_ScreenEdgeBuffer", m_ScreenEdgeBuffer);
    v("m_MinSize", m_MinSize);
    v("targets", targets);
    v("_requiredSize", _requiredSize);
    v("_targetSize", _targetSize);
}

void CameraController::Awake() {
    mCamera = GetComponent<eng::Camera>();
    m_ScreenEdgeBuffer = CameraSize::isIpad() ? 10.f : 6.5f;
}

void CameraController::OnEnable() {
    ShipController::OnIcelandReach += {this, &CameraController::DetachIceland};
    ShipController::DestinationReach += {this, &CameraController::AttachIceland};
    ShipController::DestinationReach += {this, &CameraController::TargetPosition};
    GameController::OnLevelComplete += {this, &CameraController::OnLevelComplete};
    GameController::OnLevelDetailLoadComplete += {this, &CameraController::CalculateCamPos};
}

void CameraController::OnDisable() {
    ShipController::OnIcelandReach -= {this, &CameraController::DetachIceland};
    ShipController::DestinationReach -= {this, &CameraController::AttachIceland};
    ShipController::DestinationReach -= {this, &CameraController::TargetPosition};
    GameController::OnLevelComplete -= {this, &CameraController::OnLevelComplete};
    GameController::OnLevelDetailLoadComplete -= {this, &CameraController::CalculateCamPos};
}

// After the voyage's routines moved the ship this frame.
void CameraController::LateUpdate() {
    if (!follow) return;
    Move();
    Zoom();
}

float CameraController::AspectOfOrtho() const { return orthoCamera ? orthoCamera->aspect() : 16.f / 9.f; }

float CameraController::FindRequiredSize() {
    Vec3 reference = transform()->InverseTransformPoint(m_DesiredPosition);
    float largest = 0;
    for (auto& t : targets) {
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        Vec3 local = transform()->InverseTransformPoint(t->position());
        largest = std::max(largest, std::fabs(local.x - reference.x) / AspectOfOrtho());
    }
    return std::max(largest + m_ScreenEdgeBuffer, m_MinSize);
}

void CameraController::FindAveragePosition() {
    float sum = 0;
    int count = 0;
    for (auto& t : targets)
        if (t && t->gameObject()->activeInHierarchy()) {
            sum += t->position().x;
            ++count;
        }
    float x = count ? sum / float(count) : 0.f;
    float s = FindRequiredSize();
    m_DesiredPosition = Vec3::Lerp(transform()->position(), {x, HeightFor(s), -10}, kFollowShare);
}

void CameraController::Move() {
    float dt = eng::Time::deltaTime();
    int slices = std::clamp(int(std::ceil(dt / kFollowSlice - 1e-3f)), 1, kMaxFollowSlices);
    float slice = dt / float(slices);
    for (int i = 0; i < slices; ++i) {
        FindAveragePosition();
        transform()->SetPosition(
            eng::Mathf::SmoothDamp(transform()->position(), m_DesiredPosition, m_MoveVelocity, m_DampTime, slice));
    }
}

void CameraController::Zoom() {
    _requiredSize = FindRequiredSize();
    if (mCamera) mCamera->orthographicSize = _requiredSize;
    if (orthoCamera)
        orthoCamera->orthographicSize = eng::Mathf::SmoothDamp(orthoCamera->orthographicSize, _requiredSize, m_ZoomSpeed, 1,
                                                               eng::Time::deltaTime());
    MatchFieldOfView();
}

// The rig's camera draws the far scenery in perspective; a field of view behind the game
// camera's zoom slides that scenery against the sea, so it follows every change at once.
void CameraController::MatchFieldOfView() {
    if (!orthoCamera) return;
    _targetSize = FieldOfViewFor(orthoCamera->orthographicSize);
    if (mCamera) mCamera->fieldOfView = _targetSize;
}

void CameraController::DetachIceland() {
    if (targets.size() > 1) targets.erase(targets.begin() + 1);
}

void CameraController::AttachIceland() {
    follow = false;
    eng::Transform* area = GameController::Instance()->GetLandingAreaTransform();
    if (area) area->gameObject()->SetActive(true);
    targets.emplace_back(PlacedPart(area));
}

// The part of an area the level moves to its landing point. The carpet's holder stays at the
// origin while its pots carry the carpet out, so framing the holder swung the view back over
// the whole voyage.
eng::Transform* CameraController::PlacedPart(eng::Transform* area) {
    if (!area) return nullptr;
    auto* landing = area->gameObject()->GetComponentInChildren<LandingController>(true);
    return landing && landing->parentTrans ? landing->parentTrans.get() : area;
}

void CameraController::TargetPosition() {
    zoom = false;
    position = false;
    StartCoroutine(ZoomToTargetRoutine(), "ZoomToTargetRoutine");
    StartCoroutine(MoveToTargetPosition(), "MoveToTargetPosition");
}

void CameraController::OnLevelComplete() { follow = true; }

void CameraController::CalculateCamPos() {
    SetRequiredPos();
    SetRequiredSize();
}

void CameraController::SetRequiredPos() {
    const Level& l = *GameController::Instance()->levelDetail;
    Vec3 m = (l.shipPos + l.landingPos) / 2;
    nextLevelCamPos = {m.x, m.y, -10};
}

void CameraController::SetRequiredSize() {
    const Level& l = *GameController::Instance()->levelDetail;
    Vec3 reference = transform()->InverseTransformPoint(nextLevelCamPos);
    float largest = 0;
    for (Vec3 p : {l.shipPos, l.landingPos}) {
        Vec3 local = transform()->InverseTransformPoint(p);
        largest = std::max(largest, std::fabs(local.x - reference.x) / AspectOfOrtho());
    }
    nextLevelCamSize = std::max(largest + m_ScreenEdgeBuffer, m_MinSize);
}

eng::Routine CameraController::MoveToTargetPosition() {
    Vec3 start = transform()->position();
    Vec3 target{nextLevelCamPos.x, HeightFor(nextLevelCamSize), nextLevelCamPos.z};
    float duration = std::fabs(start.x - target.x) / 20;
    float elapsed = 0;
    while (transform()->position().x < target.x) {
        elapsed = std::min(elapsed + eng::Time::unscaledDeltaTime(), duration);
        float t = duration > 0 ? elapsed / duration : 1;
        transform()->SetPosition(t >= 1 ? target : Vec3::Lerp(start, target, t));
        co_await eng::NextFrame();
    }
    co_await eng::EndOfFrame();
    m_DesiredPosition = target;
    position = true;
    if (zoom) GameController::InvokeLevelLoadComplete();
}

eng::Routine CameraController::ZoomToTargetRoutine() {
    float startSize = orthoCamera ? orthoCamera->orthographicSize : 0;
    float target = nextLevelCamSize;
    float duration = std::fabs(startSize - target) / 15;
    float elapsed = 0;
    while (orthoCamera && orthoCamera->orthographicSize < target) {
        elapsed = std::min(elapsed + eng::Time::unscaledDeltaTime(), duration);
        float t = duration > 0 ? elapsed / duration : 1;
        orthoCamera->orthographicSize = t >= 1 ? target : eng::Mathf::Lerp(startSize, target, t);
        MatchFieldOfView();
        co_await eng::NextFrame();
    }
    // Also when the view is already wider than this stop needs and keeps its size.
    MatchFieldOfView();
    co_await eng::EndOfFrame();
    zoom = true;
    if (position) GameController::InvokeLevelLoadComplete();
}
