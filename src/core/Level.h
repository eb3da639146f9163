#pragma once
// The record of one level, read from Levels/Level<n>. `shipPos` and `landingPos` are computed
// by the level flow when the record is loaded; values stored in the file are overwritten.
#include <string>

#include "core/Enums.h"
#include "platform/Math.h"

class Level {
public:
    /// A full pull carries a character about 51 units, but the framing of an area that far puts
    /// the slingshot so near the screen's corner that a finger cannot drag a full pull.
    static constexpr float kMaxDistance = 44;
    /// Below this the island is too small to land on from the farthest distance; above it the
    /// island no longer fits the framing's edge on a 16:9 screen (Box2D itself fails near 1e10).
    static constexpr float kMinIcelandScale = 0.2f, kMaxIcelandScale = 5;
    /// Faster sinking or drifting outpaces a character's flight: no throw can be timed for it.
    static constexpr float kMaxIcelandEffectSpeed = 3;
    /// Highest a pillar or carpet stands: the framing keeps this much sky above the sea.
    static constexpr float kMaxRaise = 6;
    /// The enemy ship's swing lasts 3 - windSpeed seconds.
    static constexpr float kWindSpeedBelow = 3;
    static constexpr float kMaxRotationAngle = 45;
    /// A wave of birds comes out at once.
    static constexpr int kMaxBirdCount = 20;

    std::string levelName;
    LandType landType = LandType::Iceland;
    float distance = 0;
    eng::Vec3 shipPos{};
    eng::Vec3 landingPos{};
    bool allowIcelandSink = false;
    bool allowIcelandMove = false;
    float icelandEffectSpeed = 1;
    float icelandScale = 1;
    float pillarHeight = 0;
    bool allowWind = false;
    float windSpeed = 1;
    float rotationAngle = 3;
    float poleHight = 3.95f;
    bool allowFire = false;
    bool allowMovementOfLandingArea = false;
    float noOfCanon = 1;
    int fireRate = 0;
    float delayBWCanon = 0;
    float delayForEachFire = 0;
    float delayForFireRound = 0;
    float forceMultiplier = 1;
    float potRotationSpeed = 0;
    float carpetHieght = 0;
    bool allowShark = false;
    bool allowJumpShark = false;
    float jumpSharkCount = 1;
    bool allowBird = false;
    bool allowAttackBird = false;
    int birdCount = 1;
    float birdSpawnTime = 0;
    float birdFlyTime = 5;
    bool allowOctopus = false;
    float speed = 1;
    float handSize = 1;

    void Visit(eng::FieldVisitor& v);
    /// Values a record file may not hold (a carpet level needs a rearrangement time above 0).
    std::string CheckAfterLoad() const;
};
