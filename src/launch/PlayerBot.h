#pragma once
// Plays the game through the real input path: it waits until the slingshot holds a character,
// finds a pull whose preview ends on the landing area (or, now and then on purpose, in the
// sea), drags the character there with injected pointer input and lets go.
#include <utility>
#include <vector>

#include "platform/Component.h"

namespace Tovarn {
class SlingshootController;
}
class LandingController;

class PlayerBot : public eng::Component {
public:
    /// Fraction of throws aimed into the sea.
    float missRate = 0;
    /// Quit with code 0 once this level is completed, 3 if the game ends before; 0 plays on.
    int untilLevel = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    int throws() const { return throws_; }
    int misses() const { return misses_; }

private:
    enum class Phase { Waiting, Dragging, Adjusting, Released };
    struct Plan {
        eng::Vec3 target;  // where the flight should come down
        eng::Vec3 press;   // world point pressed (the character)
        eng::Vec2 back;    // unit vector from the fork middle away from the target side
        float reach = 0;   // pointer distance from the fork middle along `back`
    };

    void OnLevelReady();
    void OnDestination();
    void OnLevelComplete();
    void OnIslandReached();
    void OnGameOver();
    bool ReadyToThrow() const;
    bool MakePlan(Plan& plan);
    eng::Vec3 PointerWorld(const Plan& p) const;
    /// Where the preview the slingshot would show now comes down at the target's height.
    bool PredictedLanding(float& x) const;
    Tovarn::SlingshootController* Slingshot();
    LandingController* LandingSurface() const;

    /// Follows the landing surface, so a throw can lead a moving or sinking one.
    void TrackSurface();
    /// Height of the landing surface when the planned throw comes down.
    float ArrivalHeight() const;
    bool TimedForSurface() const;
    /// Where the landing surface will be `ahead` seconds from now; false while its rhythm is unknown.
    bool PredictSurface(float ahead, eng::Vec3& out) const;
    /// Flight time of the planned throw (from its pull and target).
    float flightTime_ = 1.5f;

    Phase phase_ = Phase::Waiting;
    eng::Vec3 surfacePos_{}, surfaceVel_{}, surfaceAcc_{};
    bool surfaceSeen_ = false;
    bool sinkSeen_ = false;
    bool driftSeen_ = false;
    bool wasAtTop_ = true;
    float topTimes_[2] = {-1, -1};
    float crossTimes_[2] = {-1, -1};  // a drifting surface passing its place rightwards
    std::vector<std::pair<float, eng::Vec3>> history_;  // (game time, position), oldest first
    float readyAt_ = 0;
    Plan plan_;
    int frame_ = 0;
    bool levelReady_ = false;
    bool completedTarget_ = false;
    int throws_ = 0, misses_ = 0;
    bool aimingToMiss_ = false;
    eng::Ref<Tovarn::SlingshootController> sling_;
};
