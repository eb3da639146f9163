/*
 * Loads animation clips and controllers from JSON and checks both the assets that come out and the
 * errors that broken files give. The good cases read either the shared data folder or files
 * written to a temporary folder, then look at the resolved states, curves and events. The broken
 * cases run from a table: one test body writes the row's file, loads it as the type its name
 * implies and searches the error for the row's fragments. Tests that key AnimTestBadge must call
 * RegisterFixtures before loading, because component and property names are resolved during the
 * load. The last test follows one clip error up through a controller and a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Fixtures.h"
#include "support/Harness.h"

using namespace eng;
using anim_fixtures::DataFolder;
using anim_fixtures::Picture;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// One field for each kind of value the clips here can key: an asset, a colour with channels, a
// plain number and a bool.
struct Badge : Component {
    Asset<Picture> picture;
    Color tint;
    float glow = 0;
    bool lit = false;
};

// Ties the names used in the JSON below to Badge and its fields. Each broken-file case calls it
// again, so it may run many times in one process and repeated registration has to be harmless to
// the tests that follow.
void RegisterFixtures() {
    RegisterComponent<Badge>("AnimTestBadge");
    anim_fixtures::RegisterPictureLoader();
    AnimatedProperties::Register<Badge>("AnimTestBadge", "picture", &Badge::picture);
    AnimatedProperties::Register<Badge>("AnimTestBadge", "tint", &Badge::tint);
    AnimatedProperties::Register<Badge>("AnimTestBadge", "glow", &Badge::glow);
    AnimatedProperties::Register<Badge>("AnimTestBadge", "lit", &Badge::lit);
}

TEST(AnimationAssets, TheExamplePairReads) {
    Harness h(DataFolder());
    auto controller = Resources::Load<AnimatorController>("anims/Buoy/Buoy.controller.json");
    ASSERT_TRUE(controller) << ::testing::PrintToString(h.log().errors());
    ASSERT_EQ(controller->states.size(), 3u);
    // The default state is kept as an index into states, not as a name, so it is looked up before
    // its name can be compared.
    EXPECT_EQ(controller->states[size_t(controller->defaultState)].name, "Bob");
    // FindState also gives an index, so this subscript is valid only while the example controller
    // really has a state called Dip.
    const AnimatorState& dip = controller->states[size_t(controller->FindState("Dip"))];
    EXPECT_EQ(dip.speed, 2);
    ASSERT_TRUE(dip.clip);
    EXPECT_FALSE(dip.clip->loop);
    EXPECT_EQ(dip.clip->length, 1);
    // The size is asserted, not just expected, because the next line reads the first event and
    // would run off an empty list.
    ASSERT_EQ(dip.clip->events.size(), 1u);
    EXPECT_EQ(dip.clip->events[0].function, "OnDipped");
    EXPECT_EQ(controller->anyStateTransitions.size(), 1u);
    EXPECT_FALSE(controller->states[size_t(controller->FindState("Adrift"))].clip) << "a state may have no clip";
    EXPECT_TRUE(controller->parameters[size_t(controller->FindParameter("Moored"))].defaultBool);
    // The curve is sampled and compared within a tolerance, since the value comes out of
    // floating-point interpolation.
    EXPECT_NEAR(controller->states[0].clip->curves[0].curve.Evaluate(1), 0.25f, 1e-6f);
}

TEST(AnimationAssets, ClipsAreSharedByPath) {
    Harness h(DataFolder());
    auto a = Resources::Load<AnimatorController>("anims/Buoy/Buoy.controller.json");
    auto b = Resources::Load<AnimationClip>("anims/Buoy/Bob.clip.json");
    ASSERT_TRUE(a && b);
    // The pointers are compared, not the contents: the clip reached through the controller and the
    // one loaded directly by path must be the same object. The controller is still held in a, so
    // its clip is alive when the second load asks for it.
    EXPECT_EQ(a->states[0].clip.get(), b.get());
}

// The clip gives no length, so it is taken from whatever comes last. The last key is at 0.75 and
// the last event at 1.25, and the later of the two wins, giving 1.25; a length taken from the keys
// alone would cut the event off.
TEST(AnimationAssets, LengthDefaultsToTheLastKeyOrEvent) {
    TempDir content;
    content.Write("anims/A.clip.json", R"({"curves": [{"property": "localScale.x",
        "keys": [{"time": 0, "value": 1}, {"time": 0.75, "value": 2}]}],
        "events": [{"time": 1.25, "function": "Done"}]})");
    Harness h(content.str());
    auto clip = Resources::Load<AnimationClip>("anims/A.clip.json");
    ASSERT_TRUE(clip) << ::testing::PrintToString(h.log().errors());
    EXPECT_FLOAT_EQ(clip->length, 1.25f);
}

// Checks that the load itself turns component and property names into typed targets, with no scene
// or object present. The four curves cover a colour channel, a bool, the component's own enabled
// switch and an asset.
TEST(AnimationAssets, ComponentPropertiesResolveAtLoad) {
    RegisterFixtures();
    TempDir content;
    // The picture file must be there before the clip loads, because the asset key that names it is
    // loaded along with the clip.
    content.Write("sprites/A.pic", "a");
    content.Write("anims/B.clip.json", R"({"length": 1, "curves": [
        {"path": "Face", "component": "AnimTestBadge", "property": "tint.a", "keys": [{"time": 0, "value": 1}]},
        {"path": "Face", "component": "AnimTestBadge", "property": "lit", "keys": [{"time": 0, "value": 1}]},
        {"path": "Face", "component": "AnimTestBadge", "property": "enabled", "keys": [{"time": 0, "value": 1}]},
        {"path": "Face", "component": "AnimTestBadge", "property": "picture",
         "keys": [{"time": 0, "value": "sprites/A.pic"}, {"time": 0.5, "value": null}]}]})");
    Harness h(content.str());
    auto clip = Resources::Load<AnimationClip>("anims/B.clip.json");
    ASSERT_TRUE(clip) << ::testing::PrintToString(h.log().errors());
    ASSERT_EQ(clip->curves.size(), 4u);
    EXPECT_EQ(clip->curves[0].target, ClipTarget::Property);
    EXPECT_EQ(clip->curves[0].animated->kind, AnimatedKind::Color);
    // Channels count from zero in the order r, g, b, a, so "tint.a" becomes channel 3 of the
    // colour.
    EXPECT_EQ(clip->curves[0].channel, 3);
    // The clip sets no tangent mode for this curve; the bool kind of the property is what makes it
    // constant, so that no in-between values arise.
    EXPECT_EQ(clip->curves[1].curve.tangentMode, TangentMode::Constant) << "bools are stepped";
    // RegisterFixtures never registers "enabled", yet it resolves: it has a target kind of its own
    // and does not go through the property registry.
    EXPECT_EQ(clip->curves[2].target, ClipTarget::Enabled);
    // Keys of an asset property are held in assetKeys, apart from the numeric curve, as there is
    // nothing to interpolate between two assets.
    ASSERT_EQ(clip->curves[3].assetKeys.size(), 2u);
    // The key stores its asset without a type. The cast is right because "picture" was registered
    // from an Asset<Picture> field, and the null check must come before text is read.
    auto* first = static_cast<Picture*>(clip->curves[3].assetKeys[0].asset.shared().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "a");
    // A null value is a valid key that clears the picture, so it loads as an empty asset and not
    // as an error.
    EXPECT_TRUE(clip->curves[3].assetKeys[1].asset.empty());
}

// ---- broken files ----------------------------------------------------------------------------

struct BrokenCase {
    // One row of the table: the path to write, its content, and the pieces of text that must all
    // appear in the resulting error. The path matters beyond its name, since it also decides which
    // asset type is loaded.
    const char* name;
    const char* file;
    const char* text;
    std::vector<std::string> fragments;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show a failing
// row by its name. Without it the parameter would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

// Well-formed JSON whose only trouble is the property, as a position has no w axis. It is shared
// so that the same error can be provoked directly, through a controller and through a scene.
constexpr const char* kBadClip = R"({"length": 1, "curves": [{"property": "localPosition.w", "keys": [{"time": 0, "value": 0}]}]})";

// Expects each broken file to be refused with an error that holds the file's path and every
// fragment of the row. The pieces are searched for separately, so the wording around them may
// change without breaking the test.
TEST_P(BrokenFile, FailsNamingTheFileAndTheField) {
    RegisterFixtures();
    const BrokenCase& c = GetParam();
    TempDir content;
    // Written for every row although only the controller rows refer to them. Good.clip.json lets a
    // row have a first state that loads, so that the error must point at states[1] and not merely
    // at the first state.
    content.Write("anims/Good.clip.json", R"({"length": 1, "curves": [{"property": "localPosition.x", "keys": [{"time": 0, "value": 0}]}]})");
    content.Write("anims/Bad.clip.json", kBadClip);
    content.Write("sprites/A.pic", "a");
    // The row's own file uses the name X, so it does not overwrite any of the helper files above.
    content.Write(c.file, c.text);
    Harness h(content.str());
    std::string file = c.file;
    // Controllers are told from clips by the middle part of the file name, so a new row must keep
    // to the .clip.json or .controller.json pattern or it will be loaded as the wrong type.
    bool isController = file.find(".controller.") != std::string::npos;
    std::string error;
    // LoadAsset hands the error back as a string, which lets the test look at this one failure
    // without going through the log.
    auto loaded = Resources::LoadAsset(isController ? typeid(AnimatorController) : typeid(AnimationClip), file, error);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(file), std::string::npos) << error;
    for (const std::string& f : c.fragments) EXPECT_NE(error.find(f), std::string::npos) << "wants \"" << f << "\" in: " << error;
}

const BrokenCase kBrokenCases[] = {
    {"unknown transform property", "anims/X.clip.json", kBadClip, {"curves[0].property", "localPosition.w", "localScale.x"}},
    {"unknown component type", "anims/X.clip.json",
     R"({"length": 1, "curves": [{"component": "Nope", "property": "glow", "keys": [{"time": 0, "value": 0}]}]})",
     {"curves[0].component", "Nope"}},
    {"property the component does not register", "anims/X.clip.json",
     R"({"length": 1, "curves": [{"component": "AnimTestBadge", "property": "shine", "keys": [{"time": 0, "value": 0}]}]})",
     {"curves[0].property", "shine", "glow"}},
    {"colour keyed without a channel", "anims/X.clip.json",
     R"({"length": 1, "curves": [{"component": "AnimTestBadge", "property": "tint", "keys": [{"time": 0, "value": 0}]}]})",
     {"curves[0].property", "tint.a"}},
    {"channel on a plain number", "anims/X.clip.json",
     R"({"length": 1, "curves": [{"component": "AnimTestBadge", "property": "glow.x", "keys": [{"time": 0, "value": 0}]}]})",
     {"curves[0].property", "glow"}},
    {"keys out of time order", "anims/X.clip.json",
     R"({"curves": [{"property": "active", "keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]})",
     {"curves[0].keys[1].time", "must increase"}},
    {"key value of the wrong kind", "anims/X.clip.json",
     R"({"length": 1, "curves": [{"property": "active", "keys": [{"time": 0, "value": "on"}]}]})",
     {"curves[0].keys[0].value", "expected a number"}},
    {"curve without keys", "anims/X.clip.json", R"({"length": 1, "curves": [{"property": "active"}]})",
     {"curves[0].keys"}},
    {"misspelled curve field", "anims/X.clip.json",
     R"({"length": 1, "curves": [{"property": "active", "keys": [{"time": 0, "value": 1}], "tangent": "Linear"}]})",
     {"curves[0].tangent", "no such field"}},
    {"event after the end", "anims/X.clip.json", R"({"length": 1, "events": [{"time": 1.5, "function": "Done"}]})",
     {"events[0].time"}},
    {"event without an operation", "anims/X.clip.json", R"({"length": 1, "events": [{"time": 0.5}]})",
     {"events[0].function"}},
    {"misspelled top-level field", "anims/X.clip.json", R"({"lenght": 1})", {"lenght", "no such field"}},
    {"no length and no keys", "anims/X.clip.json", R"({"curves": []})", {"length"}},
    {"malformed JSON", "anims/X.clip.json", R"({"length": 1,
        "curves": [}])", {"malformed JSON at line 2"}},
    {"asset key naming a missing file", "anims/X.clip.json",
     R"({"curves": [{"component": "AnimTestBadge", "property": "picture",
         "keys": [{"time": 0, "value": "sprites/A.pic"}, {"time": 1, "value": "sprites/Missing.pic"}]}]})",
     {"curves[0].keys[1].value", "sprites/Missing.pic"}},
    {"asset key holding a number", "anims/X.clip.json",
     R"({"length": 1, "curves": [{"component": "AnimTestBadge", "property": "picture", "keys": [{"time": 0, "value": 3}]}]})",
     {"curves[0].keys[0].value", "asset path"}},
    {"transition to an unknown state", "anims/X.controller.json",
     R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Sunk", "hasExitTime": true}]})",
     {"transitions[0].to", "Sunk", "states: Idle"}},
    {"transition from an unknown state", "anims/X.controller.json",
     R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idel", "to": "Idle", "hasExitTime": true}]})",
     {"transitions[0].from", "Idel"}},
    {"condition on an unknown parameter", "anims/X.controller.json",
     R"({"parameters": [{"name": "Go", "type": "Bool"}], "states": [{"name": "Idle"}, {"name": "Run"}],
         "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Stop"}]}]})",
     {"transitions[0].conditions[0].parameter", "Stop", "parameters: Go"}},
    {"trigger tested with IfNot", "anims/X.controller.json",
     R"({"parameters": [{"name": "Go", "type": "Trigger"}], "states": [{"name": "Idle"}, {"name": "Run"}],
         "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go", "mode": "IfNot"}]}]})",
     {"transitions[0].conditions[0].mode", "Trigger"}},
    {"float tested as a bool", "anims/X.controller.json",
     R"({"parameters": [{"name": "Speed", "type": "Float"}], "states": [{"name": "Idle"}, {"name": "Run"}],
         "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "If"}]}]})",
     {"transitions[0].conditions[0].mode", "Greater or Less"}},
    {"crossfade asked for", "anims/X.controller.json",
     R"({"states": [{"name": "Idle"}, {"name": "Run"}],
         "transitions": [{"from": "Idle", "to": "Run", "hasExitTime": true, "duration": 0.25}]})",
     {"transitions[0].duration"}},
    {"transition that would fire every frame", "anims/X.controller.json",
     R"({"states": [{"name": "Idle"}, {"name": "Run"}], "transitions": [{"from": "AnyState", "to": "Run"}]})",
     {"transitions[0]", "every frame"}},
    {"unknown parameter type", "anims/X.controller.json",
     R"({"parameters": [{"name": "Go", "type": "Boolean"}], "states": [{"name": "Idle"}]})",
     {"parameters[0].type", "Boolean", "Trigger"}},
    {"no states", "anims/X.controller.json", R"({"states": []})", {"states"}},
    {"two states with one name", "anims/X.controller.json", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})",
     {"states[1].name", "Idle"}},
    {"unknown default state", "anims/X.controller.json", R"({"defaultState": "Run", "states": [{"name": "Idle"}]})",
     {"defaultState", "Run"}},
    {"speed parameter that is not a float", "anims/X.controller.json",
     R"({"parameters": [{"name": "Go", "type": "Bool"}], "states": [{"name": "Idle", "speedParameter": "Go"}]})",
     {"states[0].speedParameter", "Float"}},
    {"state whose clip is missing", "anims/X.controller.json",
     R"({"states": [{"name": "Idle", "clip": "anims/Gone.clip.json"}]})",
     {"states[0].clip", "anims/Gone.clip.json", "missing"}},
    {"state whose clip is broken names both files", "anims/X.controller.json",
     R"({"states": [{"name": "Idle", "clip": "anims/Good.clip.json"}, {"name": "Sink", "clip": "anims/Bad.clip.json"}]})",
     {"states[1].clip", "anims/Bad.clip.json", "curves[0].property"}},
};

// Each row becomes a test of its own, so a row that fails does not keep the later ones from
// running.
INSTANTIATE_TEST_SUITE_P(Table, BrokenFile, ::testing::ValuesIn(kBrokenCases));

// The scene names a controller, the controller names a clip, and the clip is broken. The final
// message must keep every link of that chain, so that someone who only tried to open the scene can
// find the field to correct.
TEST(AnimationAssets, ASceneWithABrokenControllerFailsNamingTheChain) {
    TempDir content;
    content.Write("anims/Bad.clip.json", kBadClip);
    content.Write("anims/Island.controller.json", R"({"states": [{"name": "Sink", "clip": "anims/Bad.clip.json"}]})");
    content.Write("scenes/S.json", R"({"objects": [{"name": "Island",
        "components": [{"type": "Animator", "controller": "anims/Island.controller.json"}]}]})");
    Harness h(content.str());
    EXPECT_FALSE(h.Load("S"));
    // The reference points into the world owned by h, so it must not be used after h is gone.
    const std::string& message = h.world().fatalMessage();
    for (const char* f : {"scenes/S.json", "Island", "controller", "anims/Island.controller.json", "states[0].clip",
                          "anims/Bad.clip.json", "curves[0].property"})
        EXPECT_NE(message.find(f), std::string::npos) << "wants \"" << f << "\" in: " << message;
    EXPECT_EQ(h.world().Find("Island"), nullptr) << "nothing of the failed scene stays";
}

}  // namespace
