#include "core/Level.h"

void Level::Visit(eng::FieldVisitor& v) {
    v("levelName", levelName);
    v("landType", landType);
    v("distance", distance);
    v("shipPos", shipPos);
    v("landingPos", landingPos);
    v("allowIcelandSink", allowIcelandSink);
    v("allowIcelandMove", allowIcelandMove);
    v("icelandEffectSpeed", icelandEffectSpeed);
    v("icelandScale", icelandScale);
    v("pillarHeight", pillarHeight);
    v("allowWind", allowWind);
    v("windSpeed", windSpeed);
    v("rotationAngle", rotationAngle);
    v("poleHight", poleHight);
    v("allowFire", allowFire);
    v("allowMovementOfLandingArea", allowMovementOfLandingArea);
    v("noOfCanon", noOfCanon);
    v("fireRate", fireRate);
    v("delayBWCanon", delayBWCanon);
    v("delayForEachFire", delayForEachFire);
    v("delayForFireRound", delayForFireRound);
    v("forceMultiplier", forceMultiplier);
    v("potRotationSpeed", potRotationSpeed);
    v("carpetHieght", carpetHieght);
    v("allowShark", allowShark);
    v("allowJumpShark", allowJumpShark);
    v("jumpSharkCount", jumpSharkCount);
    v("allowBird", allowBird);
    v("allowAttackBird", allowAttackBird);
    v("birdCount", birdCount);
    v("birdSpawnTime", birdSpawnTime);
    v("birdFlyTime", birdFlyTime);
    v("allowOctopus", allowOctopus);
    v("speed", speed);
    v("handSize", handSize);
}

std::string Level::CheckAfterLoad() const {
    // The pots' rearrangement divides by this time.
    if (landType == LandType::Carpet && !(potRotationSpeed > 0)) return "potRotationSpeed must be above 0 on a carpet level";
    return {};
}
