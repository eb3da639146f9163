#pragma once
// The octopus: its spawner under the camera, the body that rises, patrols between the ship
// and the landing area and raises its arms every few seconds, and the arms. All of its motion
// runs on real time.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/anim/AnimationCurve.h"

namespace eng {
class SpriteRenderer;
class BoxCollider2D;
}  // namespace eng

/// The blend over an arm stroke, normalized time to factor, as the octopus template sets it. It
/// must reach 1 at time 1: the stroke ends when the arms arrive.
struct StrokeCurve : eng::AnimationCurve {
    StrokeCurve() = default;
    StrokeCurve(eng::AnimationCurve c) : eng::AnimationCurve(std::move(c)) {}
    std::string CheckAfterLoad();
};

class OctopusController : public eng::Component {
public:
    eng::Ref<eng::GameObject> octopusPrefab;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SpawnOctopus();

private:
    void LevelCompleteBeforeSpawn();
    bool spawned_ = false;
};

class OctopusHand : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> pirates;

    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    void ClearHands();
};

class Octopus : public eng::Component {
public:
    /// One stroke of the arms, up or down, takes this long.
    static constexpr float kStrokeSeconds = 5;
    static constexpr float kRiseSeconds = 1, kSinkSeconds = 0.5f;
    static constexpr float kPatrolMargin = 2;
    /// The arms rest 3 or 4 whole seconds between strokes.
    static constexpr float kShortestPause = 3;

    StrokeCurve handAnimateCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
    eng::Ref<eng::SpriteRenderer> leftHandRanderer, rightHandRanderer;
    eng::Ref<eng::BoxCollider2D> leftHandCollider, rightHandCollider;
    std::vector<eng::Ref<OctopusHand>> hands;
    float minHeight = 1.8f;
    float maxHeight = 16;
    float handWidth = 1;
    float speed = 0;
    eng::Vec2 colliderOffset{-0.75f, 0.9f};
    eng::Vec2 colliderSize{0.5f, 1.8f};
    bool isMoving = false;
    bool moveleft = false;
    eng::Vec3 maxPosition{};
    eng::Vec3 minPosition{};

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

    void OnComplete();
    void InitOctopus();
    float getTime(float distance) const;
    void DestroyPirates();

    /// The arms' drawn height (both arms always match).
    float HandHeight() const;
    /// True while the arms are being raised or folded.
    bool handsMoving() const { return stroking_; }
    /// Real-time seconds left of the pause before the next raise (0 while stroking or resting).
    float pauseLeft() const;
    /// Tallest the arms may stand within the next `realSeconds`.
    float HandHeightWithin(float realSeconds) const;
    /// Where the patrol will have taken the octopus (world x) `realSeconds` from now.
    float PredictX(float realSeconds) const;

private:
    eng::Routine MoveUp();
    eng::Routine MoveDown();
    eng::Routine MoveAround();
    eng::Routine ControlMovement();
    void SetHands(float h);
    float baseMaxHeight_ = 16;
    bool stroking_ = false;
    double pauseEndsAt_ = 0;
};
