/*
 * Checks which graphic a screen point lands on and who receives the press that follows. The
 * parameterised suite builds the same small scene for each case, lets the case's setup alter it,
 * steps a frame, and then compares a direct raycast, the pointer-over query and a tap at the
 * middle of the screen. The later tests cover sorting between canvases and siblings, a child
 * graphic lying over its button, who owns a press until release, and touch. Hover is read straight
 * after a pointer move, while a press or release is followed by a step before its outcome is
 * checked.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "support/UiFixture.h"

using namespace eng;

namespace {

// A full-screen backdrop, and above it a group holding a panel with a button in the middle.
struct Scene {
    GameObject* canvas;
    Image* backdrop;
    CanvasGroup* outer;
    GameObject* panel;
    CanvasGroup* inner;
    Image* buttonImage;
    Button* button;
    int clicks = 0;
};

// One row of the table below. The name also becomes the test's suffix, so it must be unique and
// made of letters, digits and underscores.
struct HitCase {
    const char* name;
    std::function<void(Scene&)> setup;
    const char* expectedHit;  // object name, or null for nothing under the pointer
    int expectedClicks;       // after a tap on the middle of the screen
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// HitCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitThroughGroups : public testing_support::UiFixture, public ::testing::WithParamInterface<HitCase> {
protected:
    Scene Build() {
        Scene s;
        s.canvas = MakeCanvas("Canvas");
        // Anchors from 0 to 1 with a zero size stretch the rectangle over the whole canvas.
        s.backdrop = MakeRect(s.canvas, "Backdrop", {0, 0}, {1, 1}, {}, {0, 0})->AddComponent<Image>();
        // Neither this object nor the panel has an Image, so once the button drops out of the
        // raycast the next thing under the pointer is the backdrop.
        GameObject* groupObj = MakeRect(s.canvas, "Group", {0, 0}, {1, 1}, {}, {0, 0});
        s.outer = groupObj->AddComponent<CanvasGroup>();
        s.panel = MakeRect(groupObj, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 300});
        s.inner = s.panel->AddComponent<CanvasGroup>();
        // Centred on 640, 360, so it covers 560 to 720 across and 330 to 390 up, with the tested
        // point in its middle.
        GameObject* b = MakeRect(s.panel, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {160, 60});
        s.buttonImage = b->AddComponent<Image>();
        s.button = b->AddComponent<Button>();
        return s;
    }
};

TEST_P(HitThroughGroups, TopmostTargetTakesThePointer) {
    Scene s = Build();
    // The lambda keeps a reference to this local, so the listener is added here and not in Build,
    // whose own Scene may be gone by the time of the tap.
    s.button->onClick.AddListener([&s] { ++s.clicks; });
    GetParam().setup(s);
    Step();
    EventSystem& es = world().service<EventSystem>();
    Graphic* hit = es.RaycastTopmost({640, 360});
    if (GetParam().expectedHit) {
        // Must be an ASSERT, because the next line dereferences the hit.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject()->name(), GetParam().expectedHit);
    } else {
        EXPECT_EQ(hit, nullptr);
    }
    Input::PointerMove({640, 360});
    // The backdrop counts as being over the interface too, so the query is true for any hit and
    // not just for the button.
    EXPECT_EQ(EventSystem::IsPointerOverGameObject(), GetParam().expectedHit != nullptr);
    Tap({640, 360});
    EXPECT_EQ(s.clicks, GetParam().expectedClicks);
}

// Hit and clicks are separate expectations: a group that is not interactable still yields the
// button as the hit, with 0 clicks, and the press does not fall through to the backdrop.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitThroughGroups,
    ::testing::Values(
        HitCase{"ButtonOnTop", [](Scene&) {}, "Button", 1},
        HitCase{"GroupNotBlockingLetsThrough", [](Scene& s) { s.outer->blocksRaycasts = false; }, "Backdrop", 0},
        HitCase{"InnerGroupNotBlocking", [](Scene& s) { s.inner->blocksRaycasts = false; }, "Backdrop", 0},
        HitCase{"IgnoringParentsBlocksAgain",
                [](Scene& s) {
                    s.outer->blocksRaycasts = false;
                    // The inner group stops taking the outer group's setting and uses its own, so
                    // the button is hit again.
                    s.inner->ignoreParentGroups = true;
                },
                "Button", 1},
        HitCase{"NotInteractableStillCatchesButIgnores", [](Scene& s) { s.outer->interactable = false; }, "Button", 0},
        HitCase{"TransparentGroupStillBlocks", [](Scene& s) { s.outer->alpha = 0; }, "Button", 1},
        HitCase{"DisabledGroupHasNoSay",
                [](Scene& s) {
                    s.outer->blocksRaycasts = false;
                    // With the component disabled its blocksRaycasts value no longer counts, so
                    // the result is the same as in the untouched scene.
                    s.outer->SetEnabled(false);
                },
                "Button", 1},
        HitCase{"NotARaycastTarget", [](Scene& s) { s.buttonImage->raycastTarget = false; }, "Backdrop", 0},
        HitCase{"HiddenPanel", [](Scene& s) { s.panel->SetActive(false); }, "Backdrop", 0},
        HitCase{"NothingThere",
                [](Scene& s) {
                    // Both have to go: hiding just the panel leaves the backdrop under the
                    // pointer, as the HiddenPanel case shows.
                    s.backdrop->gameObject()->SetActive(false);
                    s.panel->SetActive(false);
                },
                nullptr, 0},
        HitCase{"CanvasDisabled", [](Scene& s) { s.canvas->GetComponent<Canvas>()->SetEnabled(false); }, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct HitTestTest : testing_support::UiFixture {};

TEST_F(HitTestTest, HigherSortingCanvasAndLaterSiblingWin) {
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", 0);  // made later, sorts lower
    MakeRect(top, "TopCorner", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0})->AddComponent<Image>();
    MakeRect(bottom, "BottomFull", {0, 0}, {1, 1}, {}, {0, 0})->AddComponent<Image>();
    // Covers 590 to 690 across. The next one is shifted by 20 to 610 to 710, so 640 lies in both
    // and the later sibling wins, while 595 lies in this one alone.
    MakeRect(bottom, "First", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100})->AddComponent<Image>();
    MakeRect(bottom, "Second", {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {100, 100})->AddComponent<Image>();
    Step();
    EventSystem& es = world().service<EventSystem>();
    EXPECT_EQ(es.RaycastTopmost({50, 50})->gameObject()->name(), "TopCorner");
    EXPECT_EQ(es.RaycastTopmost({640, 360})->gameObject()->name(), "Second");
    EXPECT_EQ(es.RaycastTopmost({595, 360})->gameObject()->name(), "First");
    EXPECT_EQ(es.RaycastTopmost({200, 600})->gameObject()->name(), "BottomFull");
    // No step follows, so the raycast has to read the current order: -1 now sorts below 0 and the
    // full-screen image takes the corner.
    top->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(es.RaycastTopmost({50, 50})->gameObject()->name(), "BottomFull");
}

TEST_F(HitTestTest, ChildOverItsParentAndPressGoesToTheNearestWidgetAbove) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* b = MakeRect(canvas, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80});
    b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    // The label fills the button and has a graphic of its own, so it is what the raycast finds.
    MakeRect(b, "Label", {0, 0}, {1, 1}, {}, {0, 0})->AddComponent<Image>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();
    Graphic* hit = world().service<EventSystem>().RaycastTopmost({640, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject()->name(), "Label");
    // The label has no widget, so the search climbs to its parent and finds the button there.
    EXPECT_EQ(EventSystem::HandlerFor(hit), button);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTestTest, PressThatBeganOnTheInterfaceKeepsThePointerUntilReleased) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeRect(canvas, "Panel", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0})->AddComponent<Image>();
    Step();
    Input::PointerMove({600, 400});
    EXPECT_FALSE(EventSystem::PointerOverInterface());
    Input::PointerDown({100, 100});
    Step();
    EXPECT_TRUE(EventSystem::PointerOverInterface());
    Input::PointerMove({600, 400});
    Step();
    // Hover follows the position alone and turns false off the panel, while PointerOverInterface
    // also counts a press that began on it.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_TRUE(EventSystem::PointerOverInterface()) << "a drag off a panel stays the interface's";
    Input::PointerUp({600, 400});
    Step();
    EXPECT_FALSE(EventSystem::PointerOverInterface());
    // A press that began on the scene is the scene's, even when dragged over the panel.
    Input::PointerDown({600, 400});
    Step();
    Input::PointerMove({100, 100});
    Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    EXPECT_FALSE(world().service<EventSystem>().pressBeganOnInterface());
    Input::PointerUp({100, 100});
    Step();
}

TEST_F(HitTestTest, FirstTouchIsThePointer) {
    GameObject* canvas = MakeCanvas("Canvas");
    // Anchored to the lower right corner, so its centre is at 1280 - 60 = 1220 across and 60 up.
    GameObject* b = MakeRect(canvas, "Fire", {1, 0}, {1, 0}, {-60, 60}, {100, 100});
    b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Step();
    Input::TouchDown(7, {1220, 60});
    Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Input::TouchDown(8, {100, 600});  // a second finger elsewhere changes nothing
    Step();
    // Finger 7 lifts while finger 8 is still down, and the click must still arrive.
    Input::TouchUp(7, {1220, 60});
    Step();
    EXPECT_EQ(clicks, 1);
    Input::TouchUp(8, {100, 600});
    Step();
}

// A plain TEST without the fixture, so that the first query runs before this test has made a
// Harness. The later ones run with a world that holds no canvas.
TEST(HitTestNoWorldTest, NoWorldOrNoCanvasMeansNotOverTheInterface) {
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    testing_support::Harness h;
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_FALSE(EventSystem::PointerOverInterface());
}

}  // namespace
