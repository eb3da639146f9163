/*
 * Checks how level records are read from JSON: their defaults, the shipped levels, and the
 * messages for values the loader refuses. The tests with their own content write small files into
 * a temporary directory, build a harness on it and load each record by path without its extension.
 * A refused record comes back empty, and its reason is found in the harness's log, where it names
 * the file and usually the field. A table drives the range checks, with one numbered file per row.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Level.h"
#include "platform/FieldJson.h"
#include "platform/Resources.h"
#include "support/Harness.h"

namespace {

// Joins the logged errors, one per line, so that a failed check shows what the loader really said.
std::string Errors(testing_support::Harness& h) {
    std::string all;
    for (const std::string& e : h.log().errors()) all += e + "\n";
    return all;
}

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
    // This default is below the allowed range, so a file has to set the distance itself.
    EXPECT_EQ(l.distance, 0.f);
    EXPECT_FALSE(l.allowShark || l.allowBird || l.allowOctopus || l.allowFire || l.allowIcelandSink);
    EXPECT_TRUE(l.levelName.empty());
}

TEST(LevelRecordTest, EveryShippedLevelLoads) {
    // Built without a directory of its own, so the levels come from the game's content and not
    // from files written by the test.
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
    content.Write("Levels/Level2.json", R"({"distance": 12, "landType": "Volcano"})");
    // The rule here spans two fields: 0 is within potRotationSpeed's own range, but not for a
    // Carpet level. The message therefore has no "field" prefix.
    content.Write("Levels/Level3.json", R"({"distance": 12, "landType": "Carpet", "potRotationSpeed": 0})");
    testing_support::Harness h(content.str());
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level1"));
    EXPECT_TRUE(h.log().Contains("Levels/Level1.json: field 'distance': expected a number"));
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level2"));
    EXPECT_TRUE(h.log().Contains("Levels/Level2.json: field 'landType': unknown value \"Volcano\""));
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level3"));
    EXPECT_TRUE(h.log().Contains("Levels/Level3.json: potRotationSpeed must be above 0"));
}

// A value at each edge of a field's range, and just past it. A good value is applied as written;
// a bad one fails the load with the file, the field, the value and the range.
struct RangeCase {
    const char* field;
    // Parsed as JSON text, so a string value carries its own quotes, as in "\"RomanianPillar\"".
    const char* value;  // JSON
    // Looked up as part of the log, so a row may give just the beginning of the message. The range
    // in brackets is spelled out in some rows and left off in others.
    const char* error;  // empty: loads
};

// Bounds differ in whether they include their end: distance takes 44 but not 0, and windSpeed
// takes 0 but not 3. Keep a row on each side when a range changes.
const RangeCase kRanges[] = {
    {"distance", "0.001", ""},
    {"distance", "44", ""},
    {"distance", "0", "field 'distance': 0 is out of range (must be above 0 and at most 44)"},
    {"distance", "-12", "field 'distance': -12 is out of range (must be above 0 and at most 44)"},
    {"distance", "44.5", "field 'distance': 44.5 is out of range"},
    {"distance", "1e6", "field 'distance': 1000000 is out of range"},
    {"icelandScale", "0.2", ""},
    {"icelandScale", "5", ""},
    {"icelandScale", "0.19", "field 'icelandScale': 0.19 is out of range (must be from 0.2 to 5)"},
    {"icelandScale", "-1.3", "field 'icelandScale': -1.3 is out of range (must be from 0.2 to 5)"},
    {"icelandScale", "1e10", "field 'icelandScale': 1e+10 is out of range"},
    {"icelandEffectSpeed", "0", ""},
    {"icelandEffectSpeed", "3", ""},
    {"icelandEffectSpeed", "-0.5", "field 'icelandEffectSpeed': -0.5 is out of range (must be from 0 to 3)"},
    {"icelandEffectSpeed", "3.5", "field 'icelandEffectSpeed': 3.5 is out of range"},
    {"landType", "2", ""},
    {"landType", "\"RomanianPillar\"", ""},
    {"landType", "7", "field 'landType': 7 is not one of the values (Iceland 0, RomanianPillar 1, EnemyShip 2, Carpet 3)"},
    {"landType", "-1", "field 'landType': -1 is not one of the values"},
    {"pillarHeight", "6", ""},
    {"pillarHeight", "-0.1", "field 'pillarHeight': -0.1 is out of range (must be from 0 to 6)"},
    {"pillarHeight", "6.5", "field 'pillarHeight': 6.5 is out of range"},
    {"carpetHieght", "6.5", "field 'carpetHieght': 6.5 is out of range (must be from 0 to 6)"},
    {"windSpeed", "0", ""},
    {"windSpeed", "2.9", ""},
    {"windSpeed", "3", "field 'windSpeed': 3 is out of range (must be 0 or more and below 3)"},
    {"rotationAngle", "45", ""},
    {"rotationAngle", "46", "field 'rotationAngle': 46 is out of range (must be from 0 to 45)"},
    {"rotationAngle", "-3", "field 'rotationAngle': -3 is out of range"},
    {"noOfCanon", "0", ""},
    {"noOfCanon", "-1", "field 'noOfCanon': -1 is out of range (must be 0 or more)"},
    {"fireRate", "-2", "field 'fireRate': -2 is out of range (must be 0 or more)"},
    {"delayBWCanon", "-0.1", "field 'delayBWCanon': -0.1 is out of range (must be 0 or more)"},
    {"delayForEachFire", "-1", "field 'delayForEachFire': -1 is out of range"},
    {"delayForFireRound", "-1", "field 'delayForFireRound': -1 is out of range"},
    {"forceMultiplier", "0.01", ""},
    {"forceMultiplier", "0", "field 'forceMultiplier': 0 is out of range (must be above 0)"},
    {"potRotationSpeed", "-1", "field 'potRotationSpeed': -1 is out of range (must be 0 or more)"},
    {"jumpSharkCount", "-1", "field 'jumpSharkCount': -1 is out of range"},
    {"birdCount", "0", ""},
    {"birdCount", "20", ""},
    {"birdCount", "21", "field 'birdCount': 21 is out of range (must be from 0 to 20)"},
    {"birdCount", "-1", "field 'birdCount': -1 is out of range"},
    {"birdSpawnTime", "-1", "field 'birdSpawnTime': -1 is out of range (must be 0 or more)"},
    {"birdFlyTime", "0", "field 'birdFlyTime': 0 is out of range (must be above 0)"},
    {"speed", "0", "field 'speed': 0 is out of range (must be above 0)"},
    {"handSize", "0", ""},
    {"handSize", "-1", "field 'handSize': -1 is out of range (must be 0 or more)"},
};

TEST(LevelRecordTest, EachFieldIsCheckedAtTheEdgesOfItsRange) {
    testing_support::TempDir content;
    int n = 0;
    for (const RangeCase& c : kRanges) {
        // Distance has no usable default, so a valid one is put in first and the field under test
        // is the only possible reason for a refusal. Rows about distance itself overwrite it.
        nlohmann::json rec = {{"distance", 12}};
        rec[c.field] = nlohmann::json::parse(c.value);
        content.Write("Levels/Level" + std::to_string(++n) + ".json", rec.dump());
    }
    testing_support::Harness h(content.str());
    // The second pass must number the rows exactly as the first did, so that each is compared with
    // its own file.
    n = 0;
    for (const RangeCase& c : kRanges) {
        std::string file = "Levels/Level" + std::to_string(++n);
        auto rec = eng::Resources::Load<Level>(file);
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        if (!*c.error) {
            ASSERT_TRUE(rec) << Errors(h);
            // The value was applied, not a default left in place.
            nlohmann::json written = eng::JsonFieldWriter::WriteValue(eng::MakeField(*rec), {});
            nlohmann::json expected = nlohmann::json::parse(c.value);
            // Landing kinds are written back by name, so a row that gives a number is compared
            // with the enum's value instead.
            if (std::string(c.field) == "landType" && expected.is_number()) EXPECT_EQ(int(rec->landType), expected.get<int>());
            else if (expected.is_number()) EXPECT_NEAR(written[c.field].get<double>(), expected.get<double>(), 1e-6);
            else EXPECT_EQ(written[c.field], expected);
        } else {
            EXPECT_FALSE(rec);
            EXPECT_TRUE(h.log().Contains(file + ".json: " + c.error)) << Errors(h);
        }
    }
}

TEST(LevelRecordTest, AFieldTheFileLeavesOutMustHaveAPlayableDefault) {
    testing_support::TempDir content;
    // The record is well formed and sets nothing wrong. It fails because the range check also
    // covers defaults left in place, and the message says so, unlike the one for a written 0.
    content.Write("Levels/Level1.json", R"({"levelName": "no distance"})");
    testing_support::Harness h(content.str());
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level1"));
    EXPECT_TRUE(h.log().Contains("Levels/Level1.json: field 'distance': the default 0 is out of range (must be above 0 "
                                 "and at most 44); the file must set it"))
        << Errors(h);
}

TEST(LevelRecordTest, ARepeatedKeyOrAFolderInPlaceOfTheFileIsRefused) {
    testing_support::TempDir content;
    // The two distances are both within range, so the repetition alone is the reason for refusing
    // the file, and neither 12 nor 40 is picked.
    content.Write("Levels/Level1.json", "{\"distance\": 12,\n \"birdCount\": 2,\n \"distance\": 40}");
    // A directory that bears the record's file name, so the path exists but can't be read as a
    // file.
    std::filesystem::create_directories(content.path() / "Levels/Level2.json");
    testing_support::Harness h(content.str());
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level1"));
    EXPECT_TRUE(h.log().Contains("Levels/Level1.json: duplicate key \"distance\" in the top-level object")) << Errors(h);
    EXPECT_FALSE(eng::Resources::Load<Level>("Levels/Level2"));
    EXPECT_TRUE(h.log().Contains("Levels/Level2.json: this is a folder, not a file")) << Errors(h);
    // Neither case may be reported as broken JSON, which would hide the real reason.
    EXPECT_FALSE(h.log().Contains("malformed"));
}

}  // namespace
