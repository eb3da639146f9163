/*
 * Drives the button, toggle and slider widgets through simulated pointer input and direct calls,
 * then checks their values, events and appearance. Each test builds its widgets under a canvas,
 * attaches a listener that counts or records, and steps frames between the pointer actions and the
 * checks. The rig builders return raw pointers along with an event list that stays empty until a
 * test adds its own listener. Expected positions are worked out from a screen centre of (640,
 * 360).
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/UiFixture.h"

using namespace eng;

namespace {

// ---- Button ---------------------------------------------------------------------------------

struct ClickCase {
    const char* name;
    Vec2 press;
    // Pointer positions visited while the press is held, in order; empty means a press and release
    // with no move between.
    std::vector<Vec2> via;
    Vec2 release;
    int expectedClicks;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages, not the raw bytes of the struct.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ButtonClick : public testing_support::UiFixture, public ::testing::WithParamInterface<ClickCase> {};

// The button covers 540..740 by 320..400; (100, 100) is open backdrop.
TEST_P(ButtonClick, NeedsPressAndReleaseOnTheButton) {
    GameObject* canvas = MakeCanvas("Canvas");
    // Anchors from 0 to 1 with no extra size stretch this image over the whole canvas, so (100,
    // 100) lands on a graphic other than the button. The button is made after it and lies on top.
    MakeRect(canvas, "Backdrop", {0, 0}, {1, 1}, {}, {0, 0})->AddComponent<Image>();
    GameObject* b = MakeRect(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80});
    b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Step();
    const ClickCase& c = GetParam();
    Input::PointerDown(c.press);
    Step();
    // Each position gets a frame of its own, so a drag off the button and back is seen as separate
    // moves.
    for (Vec2 p : c.via) {
        Input::PointerMove(p);
        Step();
    }
    EXPECT_EQ(clicks, 0) << "nothing before the release";
    Input::PointerUp(c.release);
    Step();
    EXPECT_EQ(clicks, c.expectedClicks);
}

// What counts is where the press began and where it was released, not the path between. From (560,
// 330) to (730, 395) stays inside the button and clicks once; leaving to (100, 100) and returning
// to (650, 350) still clicks; a press begun on the backdrop does not, even when released on the
// button. The names become test name suffixes, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    ::testing::Values(ClickCase{"PressAndReleaseOn", {640, 360}, {}, {640, 360}, 1},
                      ClickCase{"ReleasedElsewhereOnIt", {560, 330}, {{700, 390}}, {730, 395}, 1},
                      ClickCase{"ReleasedOff", {640, 360}, {}, {100, 100}, 0},
                      ClickCase{"PressedOff", {100, 100}, {{640, 360}}, {640, 360}, 0},
                      ClickCase{"DraggedOffAndBack", {640, 360}, {{100, 100}, {650, 350}}, {650, 350}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct WidgetTest : testing_support::UiFixture {
    GameObject* canvas = nullptr;
    void SetUp() override { canvas = MakeCanvas("Canvas"); }
};

TEST_F(WidgetTest, ButtonRefusesWhenNotInteractableOrDisabledMidPress) {
    GameObject* b = MakeRect(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80});
    b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();
    button->SetInteractable(false);
    Tap({640, 360});
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    Input::PointerDown({640, 360});
    Step();
    button->SetEnabled(false);
    Input::PointerUp({640, 360});
    Step();
    EXPECT_EQ(clicks, 0) << "a widget disabled during the press gets no click";
    button->SetEnabled(true);
    // A full tap after enabling again shows that the interrupted press left nothing behind: the
    // count goes to exactly 1.
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ButtonTintFollowsPressAndInteractability) {
    GameObject* b = MakeRect(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80});
    auto* image = b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    // With no fade the tint reaches its target at once, so exact colour comparison works here.
    button->colors.fadeDuration = 0;
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabledColor = {1, 1, 1, 0.25f};
    Step();
    EXPECT_EQ(image->tint(), button->colors.normalColor);
    Input::PointerDown({640, 360});
    Step(2);
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    // The pointer is still down here; leaving the button is enough to drop the pressed colour.
    Input::PointerMove({100, 100});
    Step(2);
    EXPECT_EQ(image->tint(), button->colors.normalColor) << "dragged off it, no longer shown pressed";
    Input::PointerUp({100, 100});
    Step();
    b->GetComponent<Button>()->SetInteractable(false);
    Step(2);
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
}

TEST_F(WidgetTest, ButtonTintFadesOverRealTime) {
    GameObject* b = MakeRect(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80});
    auto* image = b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    // The red channel goes from 1 to 0 in 0.1 s, so one 0.05 s frame should leave it near 0.5 and
    // a second should bring it to 0.
    button->colors.fadeDuration = 0.1f;
    button->colors.pressedColor = {0, 0, 0, 1};
    Step();
    Input::PointerDown({640, 360});
    harness().Step(1, 0.05f);  // the press lands; the fade starts in this frame's update
    EXPECT_NEAR(image->tint().r, 0.5f, 0.02f) << "half way after half the fade";
    harness().Step(1, 0.05f);
    EXPECT_NEAR(image->tint().r, 0.f, 1e-5f);
    Input::PointerUp({640, 360});
    Step();
}

// ---- Toggle ---------------------------------------------------------------------------------

struct ToggleRig {
    Toggle* toggle;
    Image* mark;
    // Filled only by a listener that a test adds. Such listeners capture the rig by reference, so
    // they are attached to the caller's own copy, after the builder has returned.
    std::vector<bool> events;
};

ToggleRig MakeToggle(testing_support::UiFixture& f, GameObject* canvas, bool startOn) {
    ToggleRig r;
    GameObject* t = f.MakeRect(canvas, "Checkpoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {80, 80});
    t->AddComponent<Image>();
    r.mark = f.MakeRect(t, "Mark", {0, 0}, {1, 1}, {}, {-10, -10})->AddComponent<Image>();
    // The mark covers most of the toggle; as it takes no raycasts, a tap in the middle reaches the
    // toggle's own image.
    r.mark->raycastTarget = false;
    r.toggle = t->AddComponent<Toggle>();
    r.toggle->SetIsOnWithoutNotify(startOn);
    // The graphic is attached after the starting state is set, so the tests step a frame before
    // they rely on the mark's alpha.
    r.toggle->graphic = r.mark;
    return r;
}

TEST_F(WidgetTest, ToggleRaisesOnTapAndOnCodeButNotSilently) {
    ToggleRig r = MakeToggle(*this, canvas, false);
    r.toggle->onValueChanged.AddListener([&r](bool on) { r.events.push_back(on); });
    Step();
    EXPECT_EQ(r.mark->rendererAlpha(), 0) << "mark hidden while off";
    Tap({640, 360});
    EXPECT_TRUE(r.toggle->isOn());
    EXPECT_EQ(r.mark->rendererAlpha(), 1);
    r.toggle->SetIsOn(false);  // as a level completion clears the checkpoint choice
    r.toggle->SetIsOn(false);  // no change, no event
    r.toggle->SetIsOnWithoutNotify(true);
    // A silent change skips the listeners but still shows the mark.
    EXPECT_EQ(r.mark->rendererAlpha(), 1);
    Tap({640, 360});
    // The first tap gives true, the first SetIsOn(false) gives false, and the last tap gives false
    // because the silent call had turned the toggle on again. The repeated and the silent calls
    // add nothing.
    EXPECT_EQ(r.events, (std::vector<bool>{true, false, false}));
}

TEST_F(WidgetTest, NonInteractableToggleIgnoresTapsButNotCode) {
    ToggleRig r = MakeToggle(*this, canvas, true);
    r.toggle->onValueChanged.AddListener([&r](bool on) { r.events.push_back(on); });
    Step();
    r.toggle->SetIsOn(false);
    r.toggle->SetInteractable(false);  // no flags left: the toggle stops responding
    Tap({640, 360});
    EXPECT_FALSE(r.toggle->isOn());
    r.toggle->SetIsOn(true);
    // One event for each of the two code changes; the tap between them adds none.
    EXPECT_EQ(r.events, (std::vector<bool>{false, true}));
}

TEST_F(WidgetTest, ToggleUnderNonInteractableGroupIgnoresTaps) {
    auto* group = canvas->AddComponent<CanvasGroup>();
    ToggleRig r = MakeToggle(*this, canvas, false);
    group->interactable = false;
    Step();
    Tap({640, 360});
    EXPECT_FALSE(r.toggle->isOn());
    group->interactable = true;
    Tap({640, 360});
    EXPECT_TRUE(r.toggle->isOn());
}

// ---- Slider ---------------------------------------------------------------------------------

struct SliderCase {
    const char* name;
    // The minimum may be the larger of the two, as in the reversed case.
    float min, max;
    bool whole;
    float set;
    float expected;
};

void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class SliderValue : public testing_support::UiFixture, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValue, ClampedAndRounded) {
    const SliderCase& c = GetParam();
    GameObject* canvas = MakeCanvas("Canvas");
    auto* s = MakeRect(canvas, "Volume", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40})->AddComponent<Slider>();
    s->SetMinValue(c.min);
    s->SetMaxValue(c.max);
    s->SetWholeNumbers(c.whole);
    s->SetValueWithoutNotify(c.min == 0 ? 1 : 0);  // start away from every expected value
    std::vector<float> events;
    // Attached after the range and starting value are set, so only the SetValue under test is
    // recorded.
    s->onValueChanged.AddListener([&](float v) { events.push_back(v); });
    s->SetValue(c.set);
    EXPECT_EQ(s->value(), c.expected);
    // Fatal on purpose: the next line reads events[0], which must exist.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], c.expected) << "the event reports the value the slider took";
}

// "Down" and "up" in the names refer to magnitude: -51.3 becomes -51 and -51.7 becomes -52. Halves
// go to the even neighbour, so -50.5 gives -50 while -51.5 gives -52. The range 10 to 0 acts like
// 0 to 10, so 15 ends at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderValue,
    ::testing::Values(SliderCase{"InRange", -80, 0, false, -12.25f, -12.25f},
                      SliderCase{"BelowMinimumReportsTheMinimum", -40, 0, true, -80, -40},
                      SliderCase{"AboveMaximum", -80, 20, false, 35, 20},
                      SliderCase{"WholeRoundsDown", -80, 0, true, -51.7f + 0.4f, -51},
                      SliderCase{"WholeRoundsUp", -80, 0, true, -51.7f, -52},
                      SliderCase{"WholeHalfToEvenDown", -80, 0, true, -50.5f, -50},
                      SliderCase{"WholeHalfToEvenUp", -80, 0, true, -51.5f, -52},
                      SliderCase{"ReversedRangeStillClamps", 10, 0, false, 15, 10}),
    [](const auto& info) { return std::string(info.param.name); });

struct SliderRig {
    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
    std::vector<float> events;
};

// A 400 x 40 slider centred on the screen: the slide area spans x 440..840.
SliderRig MakeSlider(testing_support::UiFixture& f, GameObject* canvas) {
    SliderRig r;
    GameObject* s = f.MakeRect(canvas, "Music", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40});
    s->AddComponent<Image>();
    GameObject* fillArea = f.MakeRect(s, "FillArea", {0, 0}, {1, 1}, {}, {0, 0});
    // Both x anchors start at 0, so the fill has no width until the slider moves its right anchor.
    r.fill = f.Rt(f.MakeRect(fillArea, "Fill", {0, 0}, {0, 1}, {}, {0, 0}));
    GameObject* slide = f.MakeRect(s, "HandleArea", {0, 0}, {1, 1}, {}, {0, 0});
    GameObject* handle = f.MakeRect(slide, "Handle", {0, 0}, {0, 1}, {}, {20, 0});
    handle->AddComponent<Image>();
    r.handle = f.Rt(handle);
    r.slider = s->AddComponent<Slider>();
    r.slider->fillRect = r.fill;
    r.slider->handleRect = r.handle;
    // 80 units over 400 px make one whole step 5 px wide.
    r.slider->SetMinValue(-80);
    r.slider->SetMaxValue(0);
    r.slider->SetWholeNumbers(true);
    return r;
}

TEST_F(WidgetTest, SliderDragSetsValueAndMovesFillAndHandle) {
    SliderRig r = MakeSlider(*this, canvas);
    r.slider->onValueChanged.AddListener([&r](float v) { r.events.push_back(v); });
    Step();
    // x 540 is 100 of 400 px along, so -80 + 0.25 * 80 = -60; x 640 is half way, -40. The release
    // repeats the last position and raises no fourth event.
    Gesture({540, 360}, {{640, 360}, {2000, 360}}, {2000, 360});
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0], -60) << "a press on the track jumps there: a quarter of the way";
    EXPECT_EQ(r.events[1], -40);
    EXPECT_EQ(r.events[2], 0) << "dragging past the end stops at the maximum";
    r.slider->SetValue(-20);
    // (-20 + 80) / 80 = 0.75. The anchors are checked without a step; the world corners are read
    // after one.
    EXPECT_EQ(r.fill->anchorMax(), (Vec2{0.75f, 1}));
    EXPECT_EQ(r.handle->anchorMin(), (Vec2{0.75f, 0}));
    EXPECT_EQ(r.handle->anchorMax(), (Vec2{0.75f, 1}));
    Step();
    auto k = r.handle->worldCorners();
    // Corners 0 and 2 are diagonal opposites, so their mean x is the handle's centre: 0.75 * 400 =
    // 300 px from the left end.
    EXPECT_NEAR((k[0].x + k[2].x) / 2, 440 + 300, 1e-3f);
}

TEST_F(WidgetTest, SliderGrabbedByItsHandleDoesNotJump) {
    SliderRig r = MakeSlider(*this, canvas);
    r.slider->SetValue(-40);  // handle centred at x 640
    r.slider->onValueChanged.AddListener([&r](float v) { r.events.push_back(v); });
    Step();
    Input::PointerDown({648, 360});  // on the handle, right of its centre
    Step();
    EXPECT_TRUE(r.events.empty());
    // The 8 px grab offset is kept, so the handle's centre goes to 680: 240 / 400 = 0.6, and -80 +
    // 48 = -32. Without the offset, 688 would give -30.
    Input::PointerMove({688, 360});
    Step();
    Input::PointerUp({688, 360});
    Step();
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], -32) << "moved 40 px = a tenth of the track";
}

TEST_F(WidgetTest, SliderRangeChangeReclampsWithAnEvent) {
    SliderRig r = MakeSlider(*this, canvas);
    r.slider->SetValue(-70);
    r.slider->onValueChanged.AddListener([&r](float v) { r.events.push_back(v); });
    // Raising the minimum above the current -70 pushes the value to -51, now the bottom of the
    // range, hence the normalized 0.
    r.slider->SetMinValue(-51);
    EXPECT_EQ(r.slider->value(), -51);
    EXPECT_EQ(r.events, (std::vector<float>{-51}));
    EXPECT_FLOAT_EQ(r.slider->normalizedValue(), 0);
}

}  // namespace

namespace {

struct DegenerateTest : testing_support::UiFixture {};

TEST_F(DegenerateTest, EmptyOrInsideOutRectanglesDrawAndCatchNothing) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeRect(canvas, "InsideOut", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {-50, 40})->AddComponent<Image>();
    GameObject* flatObj = MakeRect(canvas, "Flat", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, 40});
    flatObj->AddComponent<Image>();
    auto* flat = flatObj->AddComponent<Slider>();
    std::vector<float> events;
    flat->onValueChanged.AddListener([&](float v) { events.push_back(v); });
    Step();
    EXPECT_TRUE(canvases().drawList().empty());
    Input::PointerMove({650, 360});
    // x 650 is within 25 px of the centre, so a rectangle that took -50 as a width of 50 would be
    // hit here.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    Tap({640, 360});  // exactly on the zero-wide slider: it is hit, but has no length to measure along
    EXPECT_EQ(world().service<EventSystem>().RaycastTopmost({640, 360}), flatObj->GetComponent<Image>());
    EXPECT_TRUE(events.empty());
    // No range was set, so the minimum is the default 0. NaN compares false with everything, so a
    // clamp made of plain comparisons could let it through.
    flat->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(flat->value(), 0) << "a NaN lands on the minimum";
}

}  // namespace
