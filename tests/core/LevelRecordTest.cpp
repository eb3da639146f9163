#include <gtest/gtest.h>

#include "core/Level.h"
#include "platform/Resources.h"
#include "support/Harness.h"

namespace {

TEST(LevelRecordTest, ANewRecordHasItsDocumentedDefaults) {
    Level l;
    EXPECT_EQ(l.landType, LandType::Iceland);
    const std::pair<const char*, float> ones[] = {
        {"windSpeed", l.windSpeed}, {"noOfCanon", l.noOfCanon}, {"forceMultiplier", l.forceMultiplier},
        {"jumpSharkCount", l.jumpSharkCount}, {"icelandEffectSpeed", l.icelandEffectSpeed},
        {"icelandScale", l.icelandScale}, {"speed", l.speed}, {"handSize", l.handSize}};
    for (auto [name, v] : ones) EXPECT_EQ(v, 1.f) << name;
    EXPECT_EQ(l.rotationAngle, 3.f);
    EXPECT_EQ(l.poleHight, 3.95f);
    EXPECT_EQ(l.birdCount, 1);
    EXPECT_EQ(l.birdFlyTime, 5.f);
    EXPECT_EQ(l.distance, 0.f);
    EXPECT_FALSE(l.allowShark || l.allowBird || l.allowOctopus || l.allowFire || l.allowIcelandSink);
    EXPECT_TRUE(l.levelName.empty());
}

TEST(LevelRecordTest, EveryShippedLevelLoads) {
    testing_support::Harness h;
    for (int n = 1; n <= 36; ++n) {
        auto rec = eng::Resources::Load<Level>("Levels/Level" + std::to_string(n));
        ASSERT_TRUE(rec) << "level " << n;
        EXPECT_GT(rec->distance, 0) << "level " << n;
        EXPECT_FALSE(rec->levelName.empty()) << "level " << n;
    }
    EXPECT_TRUE(h.log().errors().empty());
}

TEST(LevelRecordTest, ABrokenRecordNamesTheFileAndField) {
    testing_support::TempDir content;
    content.Write("Levels/Level1.json", R"({"distance": "far"})");
    content.Write("Levels/Level2.json", R"({"landType": "Volcano"})");
    content.Write("Levels/Level3.json", R"({"landType": "Carpet", "potRotationSpeed": 0})");
    testing_support::Harness h(content.str());
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level1"));
    EXPECT_TRUE(h.log().Contains("Levels/Level1.json: field 'distance': expected a number"));
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level2"));
    EXPECT_TRUE(h.log().Contains("Levels/Level2.json: field 'landType': unknown value \"Volcano\""));
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level3"));
    EXPECT_TRUE(h.log().Contains("Levels/Level3.json: potRotationSpeed must be above 0"));
}

}  // namespace
