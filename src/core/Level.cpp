/*
 * Describes a level record field by field, pairing each name with its member and, where needed,
 * the range its value must lie in. Visit handles limits on single values, while CheckAfterLoad
 * covers the rule that depends on two fields together. Ranges guard later arithmetic as well as
 * playability, so loosening one can break code that divides by the value.
 */
#include "core/Level.h"

#include "platform/FieldVisitor.h"

void Level::Visit(eng::FieldVisitor& v) {
    using R = eng::FieldRange;
    constexpr R kCount = R::AtLeast(0), kTime = R::AtLeast(0);
    v("levelName", levelName);
    v("landType", landType);  // one of the four named kinds
    v("distance", distance, R::Above(0).AtMost(kMaxDistance));
    v("shipPos", shipPos);        // computed at load
    v("landingPos", landingPos);  // computed at load
    v("allowIcelandSink", allowIcelandSink);
    v("allowIcelandMove", allowIcelandMove);
    v("icelandEffectSpeed", icelandEffectSpeed, R::Between(0, kMaxIcelandEffectSpeed));
    v("icelandScale", icelandScale, R::Between(kMinIcelandScale, kMaxIcelandScale));
    v("pillarHeight", pillarHeight, R::Between(0, kMaxRaise));
    v("allowWind", allowWind);
    // The bound is exclusive because the swing lasts 3 - windSpeed seconds: 2.5 leaves half a
    // second, while 3 would leave none.
    v("windSpeed", windSpeed, R::AtLeast(0).Below(kWindSpeedBelow));
    v("rotationAngle", rotationAngle, R::Between(0, kMaxRotationAngle));
    v("poleHight", poleHight);  // read by nothing
    v("allowFire", allowFire);
    v("allowMovementOfLandingArea", allowMovementOfLandingArea);
    v("noOfCanon", noOfCanon, kCount);
    v("fireRate", fireRate, kCount);
    v("delayBWCanon", delayBWCanon, kTime);
    v("delayForEachFire", delayForEachFire, kTime);
    v("delayForFireRound", delayForFireRound, kTime);
    v("forceMultiplier", forceMultiplier, R::Above(0));  // divides the cannon-ball force
    v("potRotationSpeed", potRotationSpeed, kTime);
    v("carpetHieght", carpetHieght, R::Between(0, kMaxRaise));
    v("allowShark", allowShark);
    v("allowJumpShark", allowJumpShark);
    v("jumpSharkCount", jumpSharkCount, kCount);
    v("allowBird", allowBird);
    v("allowAttackBird", allowAttackBird);
    v("birdCount", birdCount, R::Between(0, kMaxBirdCount));
    v("birdSpawnTime", birdSpawnTime, kTime);
    v("birdFlyTime", birdFlyTime, R::Above(0));  // a leg takes this long whatever its length
    v("allowOctopus", allowOctopus);
    v("speed", speed, R::Above(0));  // the octopus's patrol time divides by it
    v("handSize", handSize, R::AtLeast(0));
}

std::string Level::CheckAfterLoad() const {
    // The pots' rearrangement divides by this time.
    if (landType == LandType::Carpet && !(potRotationSpeed > 0)) return "potRotationSpeed must be above 0 on a carpet level";
    return {};
}
