#pragma once
// The slingshot on the ship's deck: takes the next character from the queue, lets the player
// pull it back, shows the strings, the aiming indicator and the dotted flight preview, and on
// release launches it and announces where the preview ends.
#include <vector>

#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace eng {
class Camera;
class LineRenderer;
class Slider;
class AudioSource;
}  // namespace eng
class ShipController;
class Pirate;
class CharacterConotroller;

namespace Tovarn {

class SlingshootController : public eng::Component {
public:
    using OnBabyFire = eng::Event<eng::Vec3, float, float>;
    using OnBabyDrag = eng::Event<>;
    static OnBabyFire onBabyFire;
    static OnBabyDrag BabyDrag;

    /// How far from the fork middle the character can be pulled, in world units.
    static constexpr float kMaxPullRadius = 1.5f;
    /// Force slider value per viewport unit of drag on the screen. The slider fills at a drag of
    /// 0.3 of the game area: from where the slingshot stands in the farthest framings, a drag of
    /// half the area (6 per unit) ran off the screen long before the force the far areas need.
    static constexpr float kForcePerViewport = 10.0f;
    /// A release this close to the fork middle or to the pouch's rest position (world units),
    /// or closer, does not launch: the character glides back into the pouch.
    static constexpr float kCancelDistance = 0.3f;
    /// The offset announced with the preview's end point at launch.
    static constexpr float kFiredOffset = -1.5f;

    eng::Ref<eng::Transform> _leftSlingshotOrigin, _rightSlingshotOrigin;
    eng::Ref<eng::Camera> main;
    int trajectorySegmentCount = 50;
    eng::Ref<eng::LineRenderer> _slingshotLineRenderer1, _slingshotLineRenderer2;
    eng::Ref<eng::Transform> _babyWaitPosition;
    eng::Ref<eng::GameObject> charPrefab;
    eng::Ref<eng::Slider> forceSlider;
    eng::Ref<eng::GameObject> canvasObj;
    eng::Ref<eng::GameObject> defaultStringObj;
    eng::Ref<ShipController> shipController;
    eng::Ref<eng::GameObject> TrajectoryPointPrefeb;
    eng::Ref<eng::Transform> diamondParent;
    float maxForce = 5;
    eng::Ref<eng::GameObject> _babyToThrow;
    SlingshotState slingshotState = SlingshotState::Idle;
    std::vector<eng::Ref<eng::GameObject>> trajectoryPoints;
    eng::Ref<Pirate> baby;
    bool allowTrajectory = true;
    eng::Vec3 mDown{}, mPos{};

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SpawnPirate();
    void PirateDead();
    void PirateAttached();
    void AllowFire(bool status);
    void OnShipReachDestination();
    void SetTrajectoryLineRenderesActive(bool active);
    void OnSliderValueChange();
    void SetSlingshotLineRenderersActive(bool active);
    void ResetBaby();

    /// The middle of the fork, where the strings meet when relaxed.
    eng::Vec3 slingshotMiddle() const;
    /// The last preview point computed in this scene and its flight time.
    eng::Vec3 lastPoint() const { return lastPoint_; }
    float lastTime() const { return lastTime_; }
    int pointsComputed() const { return pointsComputed_; }
    /// The preview formula: where a launch from `start` at `velocity` is after `t` seconds.
    static eng::Vec3 PointAt(eng::Vec3 start, eng::Vec2 velocity, float t, float gravity);

private:
    void FixStringsToForkTips();
    eng::Vec3 PointerWorld() const;
    void HandlePull();
    void FollowPointer(eng::Vec3 middle);
    void Release(eng::Vec3 middle);
    void GenerateTrajectory();
    void setTrajectoryPoints(eng::Vec3 pStartPosition, eng::Vec2 pVelocity);
    void ThrowBaby();
    void BabyFired();
    eng::Vec2 LaunchDirection() const;
    eng::Routine GenerateBaby();

    CharacterConotroller* charController = nullptr;
    eng::AudioSource* slingShootStrechAS = nullptr;
    eng::Vec3 lastPoint_{};
    float lastTime_ = 0;
    int pointsComputed_ = 0;
    bool returning_ = false;
    eng::Vec3 grabOffset_{};  // from the pointer to the character, taken at the press
};

}  // namespace Tovarn
