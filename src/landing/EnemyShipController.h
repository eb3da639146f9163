#pragma once
// The enemy ship: a hull that throws off a character hitting it, rocking in the wind, and
// cannons that fire volleys of balls at the player. The deck it carries is a landing area.
#include <memory>
#include <vector>

#include "core/Level.h"
#include "landing/LandingController.h"
#include "platform/Component.h"

class EnemyShipController : public eng::Component {
public:
    eng::Ref<eng::GameObject> canonBallObj;
    std::vector<eng::Ref<eng::Transform>> canonTrans;
    std::vector<eng::Ref<eng::Transform>> ballSpawnTrans;

    /// A ball's impulse for the level: farther ships throw farther.
    static float BallImpulse(float distance, float forceMultiplier) {
        return distance * 22.f / (forceMultiplier * 20.f);
    }

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;

    void InitShip();
    void EnableCanon();

    /// Balls fired since the ship was last enabled.
    int ballsFired() const { return ballsFired_; }
    /// Ball objects the ship has made: a ball that is gone is fired again, not made anew.
    size_t ballsMade() const { return ballPool_.size(); }

private:
    eng::Routine Fire();
    eng::Routine Rotate();
    void FireCanon(size_t j);
    // The cannons a level may ask for: no more than the scene has of both lists.
    size_t CanonLimit() const { return std::min(canonTrans.size(), ballSpawnTrans.size()); }

    eng::Vec3 maxRotation{};
    eng::Vec3 minRotation{};
    std::shared_ptr<Level> levelDetail;
    int ballsFired_ = 0;
    std::vector<eng::Ref<eng::GameObject>> ballPool_;
};

/// The enemy ship's deck: placed at the landing position, with no effect of its own.
class ShipLandController : public LandingController {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLevelComplete() override {}
};

/// A fired ball: plays its shot, flies through characters, breaks on anything else, and is
/// gone after a few seconds.
class CanonBall : public eng::Component {
public:
    static constexpr float kLifetime = 5.f;
    /// A ball of the ship's own is put away when it goes, to be fired again.
    bool reused = false;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;

private:
    void Break(eng::GameObject* other);
    void Vanish();
    float age_ = 0;
};
