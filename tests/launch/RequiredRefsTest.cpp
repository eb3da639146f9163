/*
 * Breaks one reference at a time in a copy of the shipped content and checks that loading the game
 * stops with a message naming the scene, object, field and problem. For each row of the table,
 * Read parses a content file, EditComponent changes one component in it, and Mirror builds a
 * temporary content folder around the edited text for the harness to load. The last test loads the
 * unedited content and expects no message, which ties the failures to the edits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "support/Harness.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The shipped content, linked file by file, with some files replaced by edited copies.
void Mirror(const fs::path& from, const fs::path& to, const std::map<std::string, std::string>& replaced,
            const std::string& prefix = "") {
    // Links keep the path they are given, so a relative source folder would be resolved from the
    // temporary one and lead nowhere; pass an absolute path.
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        std::string rel = prefix + entry.path().filename().string();
        bool inside = false;
        // True for a folder that holds a replaced file. The added slash makes the match end at a
        // whole name: for "scenes/game.json" the entry "scenes" matches, "scene" would not.
        for (const auto& [path, text] : replaced) inside = inside || path.rfind(rel + "/", 0) == 0;
        // Folders on the way to an edited file must be real ones. If such a folder were a link,
        // the write would go through it and change the shipped content.
        if (auto it = replaced.find(rel); it != replaced.end()) std::ofstream(to / entry.path().filename()) << it->second;
        else if (inside) Mirror(entry.path(), to / entry.path().filename(), replaced, rel + "/");
        else fs::create_symlink(entry.path(), to / entry.path().filename());
    }
}

// A missing or malformed file makes the parser throw, which fails the test instead of handing on
// an empty document.
json Read(const std::string& rel) {
    std::ifstream in(testing_support::SourceAssets() + "/" + rel);
    return json::parse(in);
}

// Calls `edit` with the component list and index of the first component of `type`.
bool EditComponent(json& node, const std::string& type, const std::function<void(json&, size_t)>& edit) {
    // The search is depth first, with a node's own components before its children. Keys are tested
    // with contains first because operator[] on a non-const json inserts a null for a missing key.
    if (node.contains("components"))
        for (size_t i = 0; i < node["components"].size(); ++i)
            if (node["components"][i]["type"] == type) {
                // The callback gets the whole list, so it may erase the entry itself. The index
                // may be stale afterwards, hence the return straight away.
                edit(node["components"], i);
                return true;
            }
    for (const char* key : {"objects", "children"})
        if (node.contains(key))
            for (auto& child : node[key])
                if (EditComponent(child, type, edit)) return true;
    return false;
}

// The last three fields are parts of the expected message and need not match what was edited.
// Pirate0.json is reported against Ship/Slingshot, and a removed AudioSource is reported as a
// field of SlingshootController.
struct BrokenScene {
    const char* name;
    const char* file;  // the content file edited
    const char* type;  // the component edited
    std::function<void(json&, size_t)> edit;
    const char* object;
    const char* field;
    const char* problem;
};

// The test library finds this function by its name and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const BrokenScene& c, std::ostream* os) { *os << c.name; }

// Removes one key and leaves the component in place. The pointer is captured, not the text, so
// pass string literals.
auto Drop(const char* field) {
    return [field](json& list, size_t i) { list[i].erase(field); };
}

class RequiredRefs : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(RequiredRefs, AMissingReferenceStopsTheLoadNamingObjectAndField) {
    const BrokenScene& c = GetParam();
    json doc = Read(c.file);
    // Without this check, a renamed component would leave the content intact and the failure would
    // point at the wrong cause.
    ASSERT_TRUE(EditComponent(doc, c.type, c.edit)) << "no " << c.type << " in " << c.file;
    // Declared before the harness so that the folder is destroyed after it.
    testing_support::TempDir content;
    Mirror(testing_support::SourceAssets(), content.path(), {{c.file, doc.dump(2)}});
    testing_support::Harness h(content.str());
    h.Load("game");
    h.Step(2);
    const std::string& message = h.world().fatalMessage();
    // The object part has no closing quote, so a longer path beginning with it also matches, while
    // the field must match exactly.
    for (std::string part : {std::string("scenes/game.json"), std::string("object '") + c.object,
                             std::string("field '") + c.field + "'", std::string(c.problem)})
        EXPECT_NE(message.find(part), std::string::npos) << part << " missing in: " << message;
    EXPECT_EQ(h.world().exitCode(), 2) << "the game does not play on";
}

// EditComponent takes the first component of a type, so the AudioSource row relies on the
// slingshot's being the first in the scene. Erasing an index moves later entries down, so erasing
// 0 twice removes the first two ranges.
const BrokenScene kBroken[] = {
    {"SlingshotWithoutForceSlider", "scenes/game.json", "SlingshootController", Drop("forceSlider"), "Ship/Slingshot",
     "SlingshootController.forceSlider", "is not set: give it the path of a"},
    {"SlingshotWithoutShip", "scenes/game.json", "SlingshootController", Drop("shipController"), "Ship/Slingshot",
     "SlingshootController.shipController", "is not set"},
    {"SlingshotWithoutStretchSound", "scenes/game.json", "AudioSource",
     [](json& list, size_t i) { list.erase(i); }, "Ship/Slingshot", "SlingshootController.components",
     "AudioSource on the same object"},
    {"TooFewDeckSlots", "scenes/game.json", "CharacterConotroller",
     [](json& list, size_t i) { list[i]["charPosition"].erase(3); }, "Ship/Slingshot",
     "CharacterConotroller.charPosition", "has 7 deck slots for 8 characters"},
    {"TemplatesOutOfIdOrder", "scenes/game.json", "CharacterConotroller",
     [](json& list, size_t i) { std::swap(list[i]["charactersPrefab"][0], list[i]["charactersPrefab"][1]); },
     "Ship/Slingshot", "CharacterConotroller.charactersPrefab", "entry 0 must be the template of the character with id 0"},
    {"KillZoneWithOneCollider", "scenes/game.json", "DestroyCollider",
     [](json& list, size_t i) { list[i]["deadCollider"].erase(1); }, "CameraRig/GameCamera/KillZone",
     "DestroyCollider.deadCollider", "needs two colliders"},
    {"IslandWithTwoFlags", "scenes/game.json", "IcelandController",
     [](json& list, size_t i) { list[i]["flags"].erase(2); }, "Areas/IslandArea/Animated/Island",
     "IcelandController.flags", "needs 3 sprites"},
    {"IslandWithoutFlagRenderer", "scenes/game.json", "IcelandController", Drop("flagRenderer"),
     "Areas/IslandArea/Animated/Island", "IcelandController.flagRenderer", "is not set"},
    {"CharacterWithoutStringEnd", "prefabs/Pirates/Pirate0.json", "Pirate", Drop("leftStringAttach"), "Ship/Slingshot",
     "Pirate.leftStringAttach", "is not set"},
    {"SoundManagerWithoutSharkClip", "prefabs/SoundManager.json", "SoundManager", Drop("shark"), "SoundManager",
     "SoundManager.shark", "is not set"},
    {"BackgroundWithoutFadeImage", "scenes/game.json", "BackgroundController", Drop("fadeImage"),
     "CameraRig/BackgroundController", "BackgroundController.fadeImage", "is not set"},
    {"BackgroundWithTwoRanges", "scenes/game.json", "BackgroundController",
     [](json& list, size_t i) { list[i]["bgChangeLevel"].erase(size_t(0)); list[i]["bgChangeLevel"].erase(size_t(0)); },
     "CameraRig/BackgroundController", "BackgroundController.bgChangeLevel", "needs at least three ranges"},
};

// Names become part of the test name, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RequiredRefs, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequiredRefsOfTheShippedScene, AreAllSet) {
    testing_support::Harness h;
    ASSERT_TRUE(h.Load("game"));
    h.Step(2);
    EXPECT_EQ(h.world().fatalMessage(), "");
}

}  // namespace
