#pragma once
// The striking shark: on every throw it waits where the predicted flight meets the sea and
// rises just before the character is due there. A character it catches sinks with it.
#include "platform/Component.h"
#include "platform/Math.h"

namespace eng {
class Animator;
}

class SharkController : public eng::Component {
public:
    static constexpr const char* ANIM_MOVEIN = "MoveIn";
    static constexpr const char* ANIM_MOVEOUT = "MoveOut";
    static constexpr const char* ANIM_DEFAULT = "Default";
    /// The strike keeps clear of the ship by this much.
    static constexpr float kShipMargin = 5;
    /// ... and of the landing area by this much, and further still of one that moves.
    static constexpr float kLandingMargin = 3, kMovingLandingMargin = 2.5f;
    /// Height at which the shark waits under the surface.
    static constexpr float kWaitHeight = -0.5f;

    /// Seconds the rise takes; it starts this long before the character is due.
    float animTime = 0.5f;
    float minX = 0;
    float maxX = 0;
    eng::Vec3 offset{};
    eng::Animator* myAnimator = nullptr;
    float time = 0;
    bool isPirateDead = false;
    bool isSharkUp = false;
    bool isPirateDetected = false;

    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void CatchThePirate(eng::Vec3 endPoint, float offsetX, float time);
    void SetBoundary();
    void MoveDown(bool forced);
    void OnPirateDead();
    void PirateInit(eng::GameObject* pirateObj);
    void Distroy();

    /// Throws this shark armed a strike for since it was made.
    int strikesArmed() const { return strikesArmed_; }
    /// Seconds of game time until the rise of the armed strike starts (negative: none armed).
    float secondsToRise() const { return isSharkUp && !risen_ ? time - animTime - waitTime_ : -1; }
    bool risen() const { return isSharkUp && risen_; }

private:
    eng::Routine CatchTimer();
    float waitTime_ = 0;
    bool risen_ = false;
    int strikesArmed_ = 0;
};
