/*
 * Loads interface scenes from JSON files in a temporary content folder and checks them from file
 * to event. The fixture registers a recorder component, sets a known screen size and writes the
 * font and sprite that the scenes refer to; each test then writes its scene, makes a Harness on
 * that folder and loads it. One test drives a whole menu with the pointer and reads the recorder's
 * calls, another copies a template, and the rest check which error is logged for a faulty scene.
 * Registration and content files must be in place before Load.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/UiFixture.h"

using namespace eng;
using testing_support::TempDir;

namespace {

// Receives the events wired up in the scene file and keeps them in order of arrival, so one
// comparison checks which handlers ran, with what argument and in what sequence.
struct UiRecorder : Component {
    std::vector<std::string> calls;
    void OnPlay() { calls.push_back("play"); }
    void OnCheckpoint(bool on) { calls.push_back(on ? "checkpoint on" : "checkpoint off"); }
    void OnVolume(float v) { calls.push_back("volume " + std::to_string(int(v))); }
};

// Event targets are written as an object path, then # and the component type. Listener is declared
// after the widgets that name it, so targets must resolve regardless of order in the file. The
// slider's value of -100 lies below its minimum on purpose. The label and the toggle's mark are
// not raycast targets, so presses land on the widgets' own images.
const char* kMenu = R"({"objects": [
  {"name": "UI", "transform": {"type": "RectTransform"}, "components": [
     {"type": "Canvas", "sortingOrder": 2},
     {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
      "matchWidthOrHeight": 0.5}],
   "children": [
     {"name": "Play", "transform": {"type": "RectTransform", "sizeDelta": [200, 80]},
      "components": [{"type": "Image", "sprite": "sprites/Button.bmp", "color": "#ff8000ff"},
                     {"type": "Button", "onClick": {"calls": [{"target": "Listener#UiRecorder", "method": "OnPlay"}]}}],
      "children": [{"name": "Label",
                    "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    "components": [{"type": "Text", "text": "PLAY", "font": "fonts/Bold.ttf", "fontSize": 30,
                                    "alignment": "MiddleCenter", "raycastTarget": false}]}]},
     {"name": "Checkpoint",
      "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-60, 60], "sizeDelta": [80, 80]},
      "components": [{"type": "Image"},
                     {"type": "Toggle", "isOn": false, "graphic": "UI/Checkpoint/Mark",
                      "onValueChanged": {"calls": [{"target": "Listener#UiRecorder", "method": "OnCheckpoint"}]}}],
      "children": [{"name": "Mark", "transform": {"type": "RectTransform", "sizeDelta": [60, 60]},
                    "components": [{"type": "Image", "raycastTarget": false}]}]},
     {"name": "Volume",
      "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 100], "sizeDelta": [400, 40]},
      "components": [{"type": "Image"},
                     {"type": "Slider", "minValue": -80, "maxValue": 0, "wholeNumbers": true, "value": -100,
                      "onValueChanged": {"calls": [{"target": "Listener#UiRecorder", "method": "OnVolume"}]}}]}
   ]},
  {"name": "Listener", "components": [{"type": "UiRecorder"}]}
]})";

struct UiSceneTest : ::testing::Test {
    TempDir content;
    // Read while the fixture is being constructed, before SetUp changes the size, so that TearDown
    // can put back what was there.
    int savedW = Screen::width(), savedH = Screen::height();

    void SetUp() override {
        // The names given here are the ones the scene files use for the component type and for the
        // event methods, so they must match the JSON exactly.
        RegisterComponent<UiRecorder>("UiRecorder")
            .Method("OnPlay", &UiRecorder::OnPlay)
            .Method("OnCheckpoint", &UiRecorder::OnCheckpoint)
            .Method("OnVolume", &UiRecorder::OnVolume);
        Screen::SetSize(1280, 720);
        Input::Reset();
        // Neither the file copy nor SDL_SaveBMP creates missing folders, so these come first.
        std::filesystem::create_directories(content.path() / "fonts");
        std::filesystem::create_directories(content.path() / "sprites");
        std::filesystem::copy_file(testing_support::SourceAssets() + "/fonts/NotoSans-Bold.ttf", content.path() / "fonts/Bold.ttf");
        // The test looks at the sprite's size and not its pixels, so a blank surface will do. The
        // width of 48 is checked after loading.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 24, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SaveBMP(s, (content.path() / "sprites/Button.bmp").string().c_str());
        SDL_FreeSurface(s);
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(savedW, savedH);
    }
};

TEST_F(UiSceneTest, MenuFromAFileWorksWithThePointer) {
    content.Write("scenes/Menu.json", kMenu);
    testing_support::Harness h(content.str());
    // The lookups below dereference what they find, so the test has to stop here if loading fails.
    ASSERT_TRUE(h.Load("Menu")) << h.world().fatalMessage();
    h.Step();
    auto* rec = h.world().Find("Listener")->GetComponent<UiRecorder>();
    auto* play = h.world().Find("UI/Play")->GetComponent<Image>();
    ASSERT_TRUE(play->sprite);
    EXPECT_EQ(play->sprite->width(), 48);
    // The file's #ff8000ff is read as red, green, blue, alpha, and hex 80 is 128 out of 255.
    EXPECT_EQ(play->color, (Color{1, 128 / 255.f, 0, 1}));
    auto* slider = h.world().Find("UI/Volume")->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), -80) << "a scene value outside the range settles on enable";
    EXPECT_NE(h.world().Find("UI/Play/Label")->GetComponent<Text>()->surface(), nullptr);

    // Steps after the press and again after the release, so that the two are handled in separate
    // frames.
    auto tap = [&](Vec2 p) {
        Input::PointerDown(p);
        h.Step();
        Input::PointerUp(p);
        h.Step();
    };
    tap({640, 360});
    // The toggle is anchored to the lower right, with its centre at 1280 - 60 = 1220, 60. It is
    // tapped twice to see it go on and then off.
    tap({1220, 60});
    tap({1220, 60});
    // The slider is 400 wide around 640, so it runs from 440 to 840. Its middle is half of the
    // range from -80 to 0, which is -40.
    Input::PointerDown({440 + 200, 100});  // the slider's middle
    h.Step();
    Input::PointerUp({440 + 200, 100});
    h.Step();
    // The list starts with the button's call, so bringing the slider's value into range on enable
    // must not have raised OnVolume.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"play", "checkpoint on", "checkpoint off", "volume -40"}));
}

TEST_F(UiSceneTest, TemplateCopiesKeepTheirLayout) {
    content.Write("prefabs/Entry.json", R"({"name": "Entry",
      "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                    "anchoredPosition": [10, -10], "sizeDelta": [120, 40]},
      "components": [{"type": "Image"}]})");
    content.Write("scenes/Shop.json", R"({"objects": [{"name": "UI", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas"}]}]})");
    testing_support::Harness h(content.str());
    ASSERT_TRUE(h.Load("Shop")) << h.world().fatalMessage();
    GameObject* tmpl = h.world().LoadTemplate("prefabs/Entry");
    ASSERT_NE(tmpl, nullptr);
    // The copy is placed under the canvas object, whose rectangle its anchors then refer to.
    GameObject* copy = h.world().Instantiate(tmpl, h.world().Find("UI")->transform());
    h.Step();
    // The cast is unchecked and relies on the template declaring a RectTransform, which the copy
    // must keep.
    auto* rt = static_cast<RectTransform*>(copy->transform());
    auto k = rt->worldCorners();
    // The top left anchor is at 0, 720, and the offset of 10, -10 puts corner 1 at 10, 710. Adding
    // the width of 120 gives 130 for the right edge.
    EXPECT_NEAR(k[1].x, 10, 1e-3f);
    EXPECT_NEAR(k[1].y, 710, 1e-3f);
    EXPECT_NEAR(k[3].x, 130, 1e-3f);
}

// The components and transform are JSON text pasted unchanged into the scene, so each must be a
// complete value.
struct BadUiCase {
    const char* name;
    const char* components;
    const char* transform;
    const char* expectedFragment;
};

void PrintTo(const BadUiCase& c, std::ostream* os) { *os << c.name; }

const char* kRect = R"({"type": "RectTransform"})";

// Builds on UiSceneTest for its registered recorder and content files, so that a case fails over
// its own faulty field and not over missing setup.
class BadUiScene : public UiSceneTest, public ::testing::WithParamInterface<BadUiCase> {};

TEST_P(BadUiScene, FailsWithTheFileObjectAndField) {
    const BadUiCase& c = GetParam();
    // The pieces join into a canvas named UI with one child named Thing, which is why the expected
    // messages speak of UI/Thing.
    content.Write("scenes/Bad.json", std::string(R"({"objects": [{"name": "UI", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas"}], "children": [{"name": "Thing", "transform": )") +
                                         c.transform + R"(, "components": )" + c.components + "}]}]}");
    testing_support::Harness h(content.str());
    EXPECT_FALSE(h.Load("Bad"));
    // Looks for a fragment, so a case can pin down just the part of the message it cares about.
    EXPECT_TRUE(h.log().Contains(c.expectedFragment)) << testing::PrintToString(h.log().errors());
}

// The first case spells out the file, object and field together, while the others match shorter
// pieces of the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUiScene,
    ::testing::Values(
        BadUiCase{"MissingFont", R"([{"type": "Text", "font": "fonts/Nope.ttf"}])", kRect,
                  "scenes/Bad.json: object 'UI/Thing', field 'Text.font': font file \"fonts/Nope.ttf\" not found"},
        BadUiCase{"MissingPicture", R"([{"type": "Image", "sprite": "sprites/Nope.png"}])", kRect,
                  "field 'Image.sprite': sprites/Nope.png: the file is missing or cannot be read"},
        BadUiCase{"UnknownAlignment", R"([{"type": "Text", "alignment": "Centre"}])", kRect,
                  "field 'Text.alignment': unknown value \"Centre\""},
        BadUiCase{"UnknownRectField", R"([{"type": "Image"}])", R"({"type": "RectTransform", "anchor": [0, 0]})",
                  "'UI/Thing', field 'transform.anchor'"},
        BadUiCase{"ClickTargetMissing", R"([{"type": "Image"}, {"type": "Button", "onClick": {"calls": [{"target": "UI/Nobody", "method": "OnPlay"}]}}])",
                  kRect, "UI/Nobody"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiSceneTest, ImageOnAPlainTransformLoadsButSaysHowToFixIt) {
    // Icon has no transform entry, so it gets a plain one. Unlike the faulty fields above, this
    // does not stop the scene from loading.
    content.Write("scenes/Plain.json", R"({"objects": [{"name": "UI", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas"}], "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}]})");
    testing_support::Harness h(content.str());
    ASSERT_TRUE(h.Load("Plain"));
    // Two frames, so that the count of 1 below shows the message is not repeated each frame.
    h.Step(2);
    EXPECT_EQ(h.log().Count("Image on 'UI/Icon' needs a RectTransform"), 1) << testing::PrintToString(h.log().errors());
    // The image is the one graphic in the scene, so an empty list means it is left out of drawing.
    EXPECT_TRUE(h.world().service<CanvasSystem>().drawList().empty());
}

}  // namespace
