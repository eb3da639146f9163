/*
 * Checks how anchors, pivot, position and size become corners on screen, with y pointing up. The
 * table covers single rectangles on an unscaled canvas, and the tests after it add nesting, canvas
 * scale, resizing, moves made through the transform, and scale and rotation about the pivot.
 * Corners run from the lower left through upper left and upper right to lower right, so indexes 0
 * and 2 are opposite ends. Several checks query right after a change, with no step between,
 * because layout has to be brought up to date by the query itself.
 */
#include <gtest/gtest.h>

#include "platform/ui/CanvasScaler.h"
#include "support/UiFixture.h"

using namespace eng;

namespace {

// Rows are filled by position, so the order of the fields matters. The size is added to the span
// between the anchors: with both anchors equal it is the full size, and with stretched anchors a
// negative value is a margin.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // screen pixels on a 1280x720 canvas at scale 1
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public testing_support::UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, CornersFollowAnchorsPivotAndOffsets) {
    const LayoutCase& c = GetParam();
    GameObject* canvas = MakeCanvas("Canvas");
    // MakeRect takes the pivot last, while the table has it before the position.
    GameObject* e = MakeRect(canvas, "E", c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
    Step();
    auto k = Rt(e)->worldCorners();
    EXPECT_NEAR(k[0].x, c.expected.x, 1e-3f);
    EXPECT_NEAR(k[0].y, c.expected.y, 1e-3f);
    EXPECT_NEAR(k[2].x, c.expected.x + c.expected.width, 1e-3f);
    EXPECT_NEAR(k[2].y, c.expected.y + c.expected.height, 1e-3f);
    // Layout must read the position without rewriting it.
    EXPECT_EQ(Rt(e)->anchoredPosition(), c.position);
}

// BottomBar, worked through: the anchors span 1280 by 0, so the size is 1280 - 40 = 1240 by 60.
// The pivot, at the middle of the bottom edge, lands on 640, 20, which puts the left edge at 640 -
// 620 = 20. In LeftHalfOffsetUp the top left pivot sits at 720 + 30 = 750, so the bottom is at 750
// - 720 = 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        LayoutCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
        LayoutCase{"StretchedWithMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
        LayoutCase{"BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}, {20, 20, 1240, 60}},
        LayoutCase{"PivotAtLowerLeft", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 5}, {30, 40}, {650, 365, 30, 40}},
        LayoutCase{"LeftHalfOffsetUp", {0, 0}, {0.5f, 1}, {0, 1}, {0, 30}, {0, 0}, {0, 30, 640, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RectTransformTest : testing_support::UiFixture {};

TEST_F(RectTransformTest, ChildLaysOutInsideItsParentAtTheCanvasScale) {
    SetScreen(2560, 1440);
    GameObject* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // The screen is twice this on both axes, so one canvas unit is 2 pixels, hence the factor of 2
    // in the checks below.
    scaler->referenceResolution = {1280, 720};
    GameObject* panel = MakeRect(canvas, "Panel", {0, 0}, {0.5f, 1}, {0, 0}, {-20, -20}, {0, 0});
    GameObject* badge = MakeRect(panel, "Badge", {1, 1}, {1, 1}, {-5, -5}, {40, 20}, {1, 1});
    Step();
    // Panel: 0..620 by 0..700 canvas units from its lower-left pivot at the canvas's left bottom
    // (the -20 shrinks it about the pivot, all on the far sides); the badge sits 5 units inside its top right corner.
    auto p = Rt(panel)->worldCorners();
    EXPECT_NEAR(p[2].x, 620 * 2, 1e-3f);
    EXPECT_NEAR(p[2].y, 700 * 2, 1e-3f);
    auto b = Rt(badge)->worldCorners();
    EXPECT_NEAR(b[2].x, (620 - 5) * 2, 1e-3f);
    EXPECT_NEAR(b[2].y, (700 - 5) * 2, 1e-3f);
    EXPECT_NEAR(b[0].x, (620 - 5 - 40) * 2, 1e-3f);
    EXPECT_NEAR(b[0].y, (700 - 5 - 20) * 2, 1e-3f);
}

TEST_F(RectTransformTest, ParentResizeMovesAnchoredChildrenOnQuery) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    GameObject* close = MakeRect(panel, "Close", {1, 1}, {1, 1}, {0, 0}, {20, 20}, {1, 1});
    Step();
    // The panel grows about its centre, so its right edge goes from 640 + 100 to 640 + 200 and the
    // anchored child has to follow.
    Rt(panel)->SetSizeDelta({400, 100});
    // No frame in between: the corner query lays out the chain itself.
    EXPECT_NEAR(Rt(close)->worldCorners()[2].x, 640 + 200, 1e-3f);
}

TEST_F(RectTransformTest, MovingThroughTheTransformUpdatesAnchoredPosition) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* e = MakeRect(canvas, "Banner", {0.5f, 1}, {0.5f, 1}, {0, -50}, {300, 60});
    Step();
    Vec3 world = Rt(e)->position();
    // The canvas scale is 1 here, so the move carries over unit for unit: 0 + 30 and -50 - 20 give
    // 30, -70.
    Rt(e)->SetPosition({world.x + 30, world.y - 20, world.z});  // as a tween would
    EXPECT_EQ(Rt(e)->anchoredPosition(), (Vec2{30, -70}));
    Step();
    EXPECT_EQ(Rt(e)->anchoredPosition(), (Vec2{30, -70})) << "layout keeps the moved place";
    // The anchor is now at 500, 600. The centre lands on 530, 530, and half the height of 60 puts
    // the top edge at 560.
    SetScreen(1000, 600);
    Step();
    auto k = Rt(e)->worldCorners();
    EXPECT_NEAR((k[0].x + k[2].x) / 2, 500 + 30, 1e-3f) << "anchored to the top middle of the new screen";
    EXPECT_NEAR(k[2].y, 600 - 70 + 30, 1e-3f);
}

TEST_F(RectTransformTest, ScaleAndRotationApplyAboutThePivot) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* e = MakeRect(canvas, "Jewel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0});
    // The pivot is the lower left corner at 640, 360, so that corner stays put while 100 by 50
    // grows to 200 by 100.
    Rt(e)->SetLocalScale({2, 2, 1});
    Step();
    auto k = Rt(e)->worldCorners();
    EXPECT_NEAR(k[0].x, 640, 1e-3f);
    EXPECT_NEAR(k[2].x, 640 + 200, 1e-3f);
    EXPECT_NEAR(k[2].y, 360 + 100, 1e-3f);
    Rt(e)->SetLocalScale({1, 1, 1});
    // A positive angle turns counter-clockwise, so the rectangle now covers 590 to 640 across and
    // 360 to 460 up.
    Rt(e)->SetLocalRotation(90);
    k = Rt(e)->worldCorners();
    EXPECT_NEAR(k[3].x, 640, 1e-3f);  // the lower right corner turned up above the pivot
    EXPECT_NEAR(k[3].y, 360 + 100, 1e-3f);
    EXPECT_TRUE(Rt(e)->ContainsWorldPoint({630, 400}));
    // This point was inside before the turn, so the check fails if the test ignores rotation.
    EXPECT_FALSE(Rt(e)->ContainsWorldPoint({650, 400}));
}

TEST_F(RectTransformTest, WidgetsOnAPlainTransformSayHowToFixTheScene) {
    // Made without a RectTransform, so adding the Canvas logs an error that names the object and
    // shows the JSON to write instead.
    GameObject* go = world().CreateGameObject("Label");
    go->AddComponent<Canvas>();
    EXPECT_TRUE(harness().log().Contains("Canvas on 'Label' needs a RectTransform")) << testing::PrintToString(harness().log().errors());
    EXPECT_TRUE(harness().log().Contains("\"transform\": {\"type\": \"RectTransform\"}"));
    Step();  // and nothing breaks afterwards
}

}  // namespace
