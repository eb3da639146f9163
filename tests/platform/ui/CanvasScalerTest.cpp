/*
 * Checks how a CanvasScaler turns the screen size and a reference resolution into a canvas scale,
 * and how that scale reaches the laid-out rectangles. The table cases set up a canvas, refresh it
 * and read back the scale, the size in canvas units and the corners in screen pixels. The other
 * tests change the settings between frames, or call ScaleFor directly on a scaler that belongs to
 * no canvas.
 */
#include <gtest/gtest.h>

#include "platform/ui/CanvasScaler.h"
#include "support/UiFixture.h"

using namespace eng;

namespace {

struct ScaleCase {
    const char* name;
    int width, height;
    float match;
    float expected;  // screen pixels per canvas unit for a 1280x720 layout
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class CanvasScaling : public testing_support::UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

// Expected values: match 0 follows the width ratio, match 1 the height ratio, and 0.5 their
// geometric mean (the midpoint of the two ratios on a logarithmic scale).
TEST_P(CanvasScaling, ScaleAndCanvasSizeFollowTheMatch) {
    const ScaleCase& c = GetParam();
    SetScreen(c.width, c.height);
    GameObject* canvas = MakeCanvas("HUD");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = c.match;
    // Applies the settings without running a frame; the scale and rectangle read below depend on
    // it.
    canvases().Refresh();

    Canvas* cv = canvas->GetComponent<Canvas>();
    EXPECT_NEAR(cv->scaleFactor(), c.expected, 1e-4f);
    Rect r = Rt(canvas)->rect();
    // The canvas always covers the whole screen, so its size in units is the screen size divided
    // by the scale: 2048 / 1.6 = 1280 units wide for Tablet4x3Match0.
    EXPECT_NEAR(r.width, c.width / c.expected, 0.01f);
    EXPECT_NEAR(r.height, c.height / c.expected, 0.01f);
    // Corner 0 is the lower left and corner 2 the upper right, both in screen pixels.
    auto corners = Rt(canvas)->worldCorners();
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    EXPECT_NEAR(corners[0].y, 0, 1e-3f);
    EXPECT_NEAR(corners[2].x, float(c.width), 0.01f);
    EXPECT_NEAR(corners[2].y, float(c.height), 0.01f);
}

// For 2048x1536 the ratios are 2048 / 1280 = 1.6 and 1536 / 720 = 2.1333, and their geometric mean
// is 1.8475. For 2400x1080 they are 1.875 and 1.5, giving 1.6771. A match of 3 must act as 1, not
// extrapolate past the height ratio.
INSTANTIATE_TEST_SUITE_P(
    PhoneAndTablet, CanvasScaling,
    ::testing::Values(ScaleCase{"Wide16x9Match0", 1920, 1080, 0, 1.5f}, ScaleCase{"Wide16x9Match05", 1920, 1080, 0.5f, 1.5f},
                      ScaleCase{"Wide16x9Match1", 1920, 1080, 1, 1.5f},
                      ScaleCase{"Tablet4x3Match0", 2048, 1536, 0, 1.6f},
                      ScaleCase{"Tablet4x3Match05", 2048, 1536, 0.5f, 1.8475209f},
                      ScaleCase{"Tablet4x3Match1", 2048, 1536, 1, 2.1333333f},
                      ScaleCase{"Small4x3Match0", 1024, 768, 0, 0.8f},
                      ScaleCase{"Small4x3Match05", 1024, 768, 0.5f, 0.9237604f},
                      ScaleCase{"Small4x3Match1", 1024, 768, 1, 1.0666667f},
                      ScaleCase{"Phone20x9Match05", 2400, 1080, 0.5f, 1.6770510f},
                      ScaleCase{"MatchAboveOneIsOne", 2048, 1536, 3, 2.1333333f}),
    [](const auto& info) { return std::string(info.param.name); });

struct CanvasScalerTest : testing_support::UiFixture {};

TEST_F(CanvasScalerTest, MatchChangedAtRunTimeAppliesNextFrame) {
    SetScreen(2048, 1536);
    GameObject* canvas = MakeCanvas("Menu");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    // Anchors and pivot all sit at the upper right, so the label's own upper right corner is 10
    // units in from the canvas corner.
    GameObject* label = MakeRect(canvas, "Corner", {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {1, 1});
    Step();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 1.6f, 1e-4f);
    // The match is still at its default here, which follows the width: 10 units at scale 1.6 are
    // 16 pixels.
    EXPECT_NEAR(Rt(label)->worldCorners()[2].x, 2048 - 16, 1e-2f);

    scaler->matchWidthOrHeight = 1;  // the tablet setting switches to following the height
    Step();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 2.1333333f, 1e-4f);
    auto c = Rt(label)->worldCorners();
    // The offset is now about 21.3 pixels, putting the corner near x = 2026.7.
    EXPECT_NEAR(c[2].x, 2048 - 10 * 2.1333333f, 1e-2f) << "the corner offset scales with the canvas";
    EXPECT_NEAR(c[2].x - c[0].x, 100 * 2.1333333f, 1e-2f);
}

TEST_F(CanvasScalerTest, ExpandShrinkAndConstantModes) {
    SetScreen(2048, 1536);
    CanvasScaler s;
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {1280, 720};
    // Expand takes the smaller of the ratios 1.6 and 2.1333, so the whole reference area fits on
    // the screen; Shrink takes the larger.
    s.screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(s.ScaleFor(2048, 1536), 1.6f, 1e-5f);
    s.screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(s.ScaleFor(2048, 1536), 2.1333333f, 1e-5f);
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    // In constant mode this value is the result, whatever the screen size.
    s.scaleFactor = 2;
    EXPECT_EQ(s.ScaleFor(2048, 1536), 2);
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {0, 720};
    EXPECT_EQ(s.ScaleFor(2048, 1536), 1) << "a zero reference must not divide by zero";
}

}  // namespace
