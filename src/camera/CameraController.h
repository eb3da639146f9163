#pragma once
// Keeps the cameras on the action: follows the ship (and the landing area on the way to a
// landed character), and at each stop moves and zooms to a framing of ship and landing area,
// then tells the level flow that play may start.
#include <vector>

#include "core/Enums.h"
#include "platform/Camera.h"
#include "platform/Component.h"

class CameraController : public eng::Component {
public:
    CameraType cameraType = CameraType::Orthographic;
    eng::Ref<eng::Camera> orthoCamera;
    float m_DampTime = 0.2f;
    float m_ScreenEdgeBuffer = 4;
    float m_MinSize = 6.5f;
    std::vector<eng::Ref<eng::Transform>> targets;
    float _requiredSize = 0;
    float _targetSize = 0;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void DetachIceland();
    void AttachIceland();
    void TargetPosition();
    void OnLevelComplete();
    void CalculateCamPos();

    float FindRequiredSize();
    void FindAveragePosition();
    void SetRequiredPos();
    void SetRequiredSize();
    static float FieldOfViewFor(float orthoSize) { return 2 * std::atan(orthoSize / 9.3f) * eng::Mathf::Rad2Deg; }

    bool following() const { return follow; }
    eng::Vec3 framingPosition() const { return nextLevelCamPos; }
    float framingSize() const { return nextLevelCamSize; }
    float HeightFor(float size) const { return size * targetCamSize / yDivider; }
    /// What of a landing area the view frames: the part its level places.
    static eng::Transform* PlacedPart(eng::Transform* area);

private:
    void Move();
    void Zoom();
    void MatchFieldOfView();
    float AspectOfOrtho() const;
    eng::Routine MoveToTargetPosition();
    eng::Routine ZoomToTargetRoutine();

    eng::Camera* mCamera = nullptr;
    float m_ZoomSpeed = 0;
    eng::Vec3 m_MoveVelocity{};
    eng::Vec3 m_DesiredPosition{};
    bool follow = true;
    bool zoom = false;
    bool position = false;
    float targetCamSize = 2.5f;
    float yDivider = 4.2f;
    eng::Vec3 nextLevelCamPos{};
    float nextLevelCamSize = 0;
};
