// Clips keying the drawing and interface components by the names RegisterEngineTypes gives
// them, read from files as content would be, and played by a real animator.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/SceneManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::SourceAssets;
using testing_support::TempDir;

namespace {

// The width of 20 is what the ImageSprite case expects of the loaded sprite.
const char* kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#fff"/></svg>)";

// One object "Thing" with `components` and an animator playing `curves` (a clip of 1 s that
// plays once) from its first frame.
void WriteScene(const TempDir& content, const std::string& components, const std::string& curves) {
    // Both sprites have the same picture, so tests tell them apart by path or name.
    content.Write("sprites/A.svg", kSquare);
    content.Write("sprites/B.svg", kSquare);
    // copy_file does not create missing folders, so fonts has to exist first.
    std::filesystem::create_directories(content.path() / "fonts");
    std::filesystem::copy_file(SourceAssets() + "/fonts/NotoSans-Bold.ttf", content.path() / "fonts/Bold.ttf");
    // The curves go inside the array brackets as they are: pass one or more JSON objects separated
    // by commas, without brackets.
    content.Write("anims/T/Play.clip.json", R"({"length": 1, "loop": false, "curves": [)" + curves + "]}");
    content.Write("anims/T/T.controller.json", R"({"defaultState": "Play", "states": [{"name": "Play", "clip": "anims/T/Play.clip.json"}]})");
    // A comma and the Animator follow the components, so the text must hold at least one component
    // and no trailing comma. The Animator sits on Thing itself, which is why the curves use an
    // empty path.
    content.Write("scenes/T.json", R"({"objects": [{"name": "Canvas", "transform": {"type": "RectTransform"},
        "components": [{"type": "Canvas"}], "children": [{"name": "Thing", "transform": {"type": "RectTransform"},
        "components": [)" + components + R"(, {"type": "Animator", "controller": "anims/T/T.controller.json"}]}]}]})");
}

TEST(EngineAnimatedProperties, AClipSwapsASpriteRenderersSpriteAndFadesItsColour) {
    TempDir content;
    // Green starts at 0.4 so that a clip keying color.r but resetting the other channels would be
    // noticed.
    WriteScene(content, R"({"type": "SpriteRenderer", "sprite": "sprites/A.svg", "color": [1, 0.4, 1, 1]})",
               R"({"path": "", "component": "SpriteRenderer", "property": "sprite",
                   "keys": [{"time": 0, "value": "sprites/A.svg"}, {"time": 0.5, "value": "sprites/B.svg"}]},
                  {"path": "", "component": "SpriteRenderer", "property": "color.r", "tangentMode": "Linear",
                   "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]})");
    Harness h(content.str());
    ASSERT_TRUE(h.Load("T")) << testing::PrintToString(h.log().errors());
    auto* sr = h.world().Find("Canvas/Thing")->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    h.Step(15);  // about a quarter of the clip
    EXPECT_EQ(sr->sprite.path(), "sprites/A.svg");
    // Linear from 1 to 0 over 1 s: about 0.75 after a quarter. The tolerance leaves room for a few
    // frames, as the frame length is the harness default.
    EXPECT_NEAR(sr->color.r, 0.75f, 0.05f);
    EXPECT_FLOAT_EQ(sr->color.g, 0.4f) << "channels the clip does not key keep their value";
    // Now 45 frames, about 0.75 s: past the sprite key at 0.5 s, with red near 0.25.
    h.Step(30);
    EXPECT_EQ(sr->sprite.path(), "sprites/B.svg");
    // The path alone could change without a loaded sprite behind it, so the object is checked too,
    // before it is dereferenced.
    ASSERT_TRUE(sr->sprite);
    EXPECT_EQ(sr->sprite->name(), "sprites/B.svg");
    EXPECT_NEAR(sr->color.r, 0.25f, 0.05f);
    EXPECT_TRUE(h.log().errors().empty()) << testing::PrintToString(h.log().errors());
}

struct PropertyCase {
    const char* name;
    // JSON of one component, with a starting value that the clip has to change.
    std::string components;
    std::string curves;  // keyed so that the value at 0.75 s differs from the scene's
    // Gets Thing after the clip has played past its second key.
    std::function<void(GameObject&)> check;
};
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.name; }

class EachProperty : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(EachProperty, IsWrittenByAClip) {
    const PropertyCase& c = GetParam();
    TempDir content;
    WriteScene(content, c.components, c.curves);
    Harness h(content.str());
    ASSERT_TRUE(h.Load("T")) << testing::PrintToString(h.log().errors());
    // About 0.75 s, so the key at 0.5 s has been reached and its value holds. This is why the
    // checks can compare with the exact end value.
    h.Step(45);
    c.check(*h.world().Find("Canvas/Thing"));
    EXPECT_TRUE(h.log().errors().empty()) << testing::PrintToString(h.log().errors());
}

// Builds the JSON of one curve on the animator's own object. The values from and to are pasted in
// unquoted, so numbers are passed as "0" and sprite paths bring their own quotes. Switches such as
// flipX are keyed as 0 and 1.
std::string Step(const char* component, const char* property, const char* from, const char* to) {
    return std::string(R"({"path": "", "component": ")") + component + R"(", "property": ")" + property +
           R"(", "keys": [{"time": 0, "value": )" + from + R"(}, {"time": 0.5, "value": )" + to + "}]}";
}

// Starts with a comma because it is appended inside a component object, after its last member.
const std::string kFont = R"(, "font": "fonts/Bold.ttf")";

// The last argument turns each case name into its test name, so names must be unique and made of
// letters, digits and underscores; spaces, as used in tables without such a function, would be
// rejected. FlipY starts as true in the scene because its clip ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EachProperty,
    ::testing::Values(
        PropertyCase{"SpriteRendererFlipX", R"({"type": "SpriteRenderer"})", Step("SpriteRenderer", "flipX", "0", "1"),
                     [](GameObject& g) { EXPECT_TRUE(g.GetComponent<SpriteRenderer>()->flipX); }},
        PropertyCase{"SpriteRendererFlipY", R"({"type": "SpriteRenderer", "flipY": true})",
                     Step("SpriteRenderer", "flipY", "1", "0"),
                     [](GameObject& g) { EXPECT_FALSE(g.GetComponent<SpriteRenderer>()->flipY); }},
        PropertyCase{"SpriteRendererEnabled", R"({"type": "SpriteRenderer"})", Step("SpriteRenderer", "enabled", "1", "0"),
                     [](GameObject& g) {
                         // GetComponent still finds the renderer after the clip has disabled it.
                         // Both its own flag and the combined state must follow the curve.
                         auto* sr = g.GetComponent<SpriteRenderer>();
                         EXPECT_FALSE(sr->enabled());
                         EXPECT_FALSE(sr->isActiveAndEnabled());
                     }},
        PropertyCase{"ImageSprite", R"({"type": "Image"})",
                     Step("Image", "sprite", R"("sprites/A.svg")", R"("sprites/B.svg")"),
                     [](GameObject& g) {
                         auto* img = g.GetComponent<Image>();
                         EXPECT_EQ(img->sprite.path(), "sprites/B.svg");
                         ASSERT_TRUE(img->sprite);
                         EXPECT_EQ(img->sprite->width(), 20);
                     }},
        PropertyCase{"ImageColour", R"({"type": "Image"})", Step("Image", "color.g", "1", "0.25"),
                     [](GameObject& g) { EXPECT_FLOAT_EQ(g.GetComponent<Image>()->color.g, 0.25f); }},
        PropertyCase{"TextColour", R"({"type": "Text", "text": "A")" + kFont + "}", Step("Text", "color.a", "1", "0.5"),
                     [](GameObject& g) { EXPECT_FLOAT_EQ(g.GetComponent<Text>()->color.a, 0.5f); }},
        PropertyCase{"CanvasGroupAlpha", R"({"type": "CanvasGroup"})", Step("CanvasGroup", "alpha", "1", "0.3"),
                     [](GameObject& g) { EXPECT_FLOAT_EQ(g.GetComponent<CanvasGroup>()->alpha, 0.3f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrong property makes the whole load fail, before anything plays. The error has to name the
// clip, the wrong property and the ones that exist.
TEST(EngineAnimatedProperties, AnUnknownPropertyNamesWhatTheTypeHas) {
    TempDir content;
    WriteScene(content, R"({"type": "SpriteRenderer"})", Step("SpriteRenderer", "colour.r", "1", "0"));
    Harness h(content.str());
    EXPECT_FALSE(h.Load("T"));
    std::string errors = testing::PrintToString(h.log().errors());
    EXPECT_NE(errors.find("anims/T/Play.clip.json"), std::string::npos) << errors;
    // PrintToString escapes quotes inside strings, so the text searched for holds a backslash
    // before each quote.
    EXPECT_NE(errors.find("SpriteRenderer has no animated property \\\"colour.r\\\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("flipX"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("enabled, enabled"), std::string::npos) << errors;
    // find and rfind give the same position when the word occurs once. The search covers all
    // logged errors, so any other message with this word would fail it too.
    EXPECT_EQ(errors.find("enabled"), errors.rfind("enabled")) << "named once: " << errors;
}

}  // namespace
